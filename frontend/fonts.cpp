#include "frontend/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include "frontend/qt_text.h"

namespace frontend {

namespace {

// Whether a family is installed, by its name in the list of families.
// QFontDatabase::hasFamily first resolves the name as an alias through the
// whole font configuration, which costs more than the rest of the start-up's
// font work together; the list is read once, and painting reads it anyway.
bool Installed(const QString& family) {
  static const QStringList families = QFontDatabase::families();
  return families.contains(family, Qt::CaseInsensitive);
}

}  // namespace

QString ChineseFallbackFamily() {
  for (const char* family : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei"}) {
    if (Installed(QString::fromLatin1(family))) return QString::fromLatin1(family);
  }
  return QGuiApplication::font().family();
}

QFont WindowFont(std::string_view family, double points) {
  // Asking the font database costs a search of the installed fonts: each
  // family is looked up once. Fonts are not installed while the program runs.
  static QHash<QString, QString> found;
  const QString wanted = ToQString(family);
  auto it = found.constFind(wanted);
  if (it == found.constEnd()) {
    const bool installed = !wanted.isEmpty() && Installed(wanted);
    it = found.insert(wanted, installed ? wanted : ChineseFallbackFamily());
  }
  QFont font(it.value());
  if (points > 0) font.setPointSizeF(points);
  return font;
}

}  // namespace frontend
