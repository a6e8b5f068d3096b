#include "frontend/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "frontend/qt_text.h"

namespace frontend {

QString ChineseFallbackFamily() {
  for (const char* family : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei"}) {
    if (QFontDatabase::hasFamily(QString::fromLatin1(family))) return QString::fromLatin1(family);
  }
  return QGuiApplication::font().family();
}

QFont WindowFont(std::string_view family, double points) {
  QString name = ToQString(family);
  if (name.isEmpty() || !QFontDatabase::hasFamily(name)) name = ChineseFallbackFamily();
  QFont font(name);
  if (points > 0) font.setPointSizeF(points);
  return font;
}

}  // namespace frontend
