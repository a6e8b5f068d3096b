#pragma once

#include <QFont>
#include <QString>

#include <string_view>

namespace frontend {

// A family with Chinese glyphs for when the window's own font is missing:
// "Noto Sans CJK SC" when installed, else Qt's default family.
QString ChineseFallbackFamily();

// The window's font (宋体 9 pt as a rule). When that family is not installed
// the Chinese fallback stands in, at the same size.
QFont WindowFont(std::string_view family, double points);

}  // namespace frontend
