#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace frontend {

// Model texts are UTF-8; Qt's are UTF-16.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A position counted in code points (as the models count) as a position in
// UTF-16 units (as Qt counts), and back; positions past the end give the end.
int Utf16Position(const QString& text, int codePoints);
int CodePointPosition(const QString& text, int utf16Units);

}  // namespace frontend
