/*
 * Draws the front end's small pictures with QPainter on a 16-unit grid, scaled to the pixel size
 * asked for. A name is normalised and looked up in kNames to pick a Picture; Draw sends each
 * Picture to its drawing routine, and any unmatched name gets a grey tile with its first letter.
 * DrawPicture paints into a transparent square pixmap and greys it when disabled. PictureIcon
 * wraps the same drawing in an icon engine that draws each side and mode once and keeps it.
 * KnownPictures depends on kNames keeping all names of one picture together.
 */
#include "frontend/pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cctype>
#include <cmath>  // std::sin, std::cos
#include <map>
#include <string>
#include <utility>

#include "frontend/qt_text.h"

namespace frontend {
namespace {

// Unknown is what Lookup returns when nothing matches, and it starts KnownPictures' scan. It has
// no entry in kNames, so no name ever selects it directly.
enum class Picture {
  Unknown,
  ClosedFolder,
  OpenFolder,
  Document,
  DefaultDocument,
  New,
  Modify,
  Delete,
  Correspond,
  Exit,
  Save,
  Refresh,
  Help,
  Print,
  Preview,
  First,
  Previous,
  Next,
  Last,
};

struct Name {
  const char* name;  // normalised: lower-case letters and digits
  Picture picture;
};

// The first name of each picture is the one KnownPictures lists.
constexpr Name kNames[] = {
    {"folder", Picture::ClosedFolder},
    {"closedfolder", Picture::ClosedFolder},
    {"folderclosed", Picture::ClosedFolder},
    {"folderopen", Picture::OpenFolder},
    {"openfolder", Picture::OpenFolder},
    {"document", Picture::Document},
    {"template", Picture::Document},
    {"documentcheck", Picture::DefaultDocument},
    {"defaulttemplate", Picture::DefaultDocument},
    {"templatedefault", Picture::DefaultDocument},
    {"new", Picture::New},
    {"modify", Picture::Modify},
    {"edit", Picture::Modify},
    {"delete", Picture::Delete},
    {"remove", Picture::Delete},
    {"correspond", Picture::Correspond},
    {"correspondence", Picture::Correspond},
    {"exit", Picture::Exit},
    {"close", Picture::Exit},
    {"quit", Picture::Exit},
    {"save", Picture::Save},
    {"refresh", Picture::Refresh},
    {"help", Picture::Help},
    {"print", Picture::Print},
    {"preview", Picture::Preview},
    {"printview", Picture::Preview},
    {"first", Picture::First},
    {"previous", Picture::Previous},
    {"privous", Picture::Previous},
    {"prev", Picture::Previous},
    {"next", Picture::Next},
    {"last", Picture::Last},
};

// Keeps only letters and digits, lower-cased, so "Folder-Open", "folder_open" and "FOLDER OPEN"
// all become "folderopen". Each char is cast to unsigned char first because isalnum and tolower
// take no negative values other than EOF.
std::string Normalise(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0) out += static_cast<char>(std::tolower(u));
  }
  return out;
}

// Scans kNames in order, so the first entry that matches wins. A name with no letters or digits
// normalises to a string that no entry holds, and so gives Unknown.
Picture Lookup(std::string_view name) {
  const std::string n = Normalise(name);
  for (const Name& entry : kNames) {
    if (n == entry.name) return entry.picture;
  }
  return Picture::Unknown;
}

// Shared outline colour of the page and the printer pictures.
const QColor kOutline(0x50, 0x50, 0x50);

// Draws the folder's back with its tab, as one path. Coordinates sit on half units so that a
// 0.8-wide stroke falls across one pixel at size 16. Both folder routines draw this first and then
// paint their front over it, so the order matters.
void DrawFolderBack(QPainter& p) {
  p.setPen(QPen(QColor(0xA0, 0x78, 0x18), 0.8));
  p.setBrush(QColor(0xE8, 0xB8, 0x38));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(14.5, 5);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
}

void DrawClosedFolder(QPainter& p) {
  DrawFolderBack(p);
  p.setBrush(QColor(0xF8, 0xD8, 0x68));
  p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

void DrawOpenFolder(QPainter& p) {
  DrawFolderBack(p);
  p.setBrush(QColor(0xFF, 0xEC, 0x9C));
  const QPolygonF flap(
      {QPointF(3.5, 7), QPointF(15.5, 7), QPointF(13.5, 13.5), QPointF(1.5, 13.5)});
  p.drawPolygon(flap);
}

// Draws a page whose top-right corner is folded by 3 units, with the fold shaded grey, then blue
// ruled lines every 3 units. For Document (top 0.5, bottom 15.5) the lines fall at y 5, 8, 11 and
// 14; 17 fails the test y < 14.5.
void DrawPage(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(Qt::white);
  const qreal fold = 3;
  QPainterPath page;
  page.moveTo(r.left(), r.top());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.right(), r.bottom());
  page.lineTo(r.left(), r.bottom());
  page.closeSubpath();
  p.drawPath(page);
  p.setBrush(QColor(0xD8, 0xD8, 0xD8));
  p.drawPolygon(
      QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                 QPointF(r.right(), r.top() + fold)}));
  p.setPen(QPen(QColor(0x70, 0x90, 0xC0), 0.8));
  for (qreal y = r.top() + 4.5; y < r.bottom() - 1; y += 3) {
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
  }
}

// `at` is the top-left of the tick, which spans 6 by 4.5 units times `scale`; the pen width scales
// with it.
void DrawCheck(QPainter& p, QPointF at, qreal scale) {
  p.setPen(QPen(QColor(0x10, 0x90, 0x20), 2.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({at + QPointF(0, 2.5 * scale), at + QPointF(2 * scale, 4.5 * scale),
                            at + QPointF(6 * scale, 0)}));
}

// Eight points, 45 degrees apart, alternate between radius r and 0.4 r, which gives a four-pointed
// star. The angle is measured from straight up, and y is negated because screen y grows downward.
// For New, c is (11.5, 4.5) and r is 4.5, so the top point sits at (11.5, 0).
void DrawStar(QPainter& p, QPointF c, qreal r) {
  QPolygonF star;
  for (int i = 0; i < 8; ++i) {
    const qreal radius = i % 2 == 0 ? r : r * 0.4;
    const qreal angle = i * 3.14159265 / 4;
    star << c + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
  }
  p.setPen(QPen(QColor(0xC0, 0x80, 0x00), 0.6));
  p.setBrush(QColor(0xFF, 0xD0, 0x20));
  p.drawPolygon(star);
}

// The pencil is drawn upright about the origin, then turned 45 degrees clockwise about (9.5, 9.5).
// Its tip at (0, 5.5) therefore lands near (5.6, 13.4), low on the page's left. save and restore
// keep the transform from reaching later drawing.
void DrawPencil(QPainter& p) {
  p.save();
  p.translate(9.5, 9.5);
  p.rotate(45);
  p.setPen(QPen(QColor(0x80, 0x50, 0x10), 0.6));
  p.setBrush(QColor(0xF0, 0x90, 0x20));
  p.drawRect(QRectF(-1.5, -7, 3, 9));
  p.setBrush(QColor(0xF0, 0xD8, 0xB0));
  p.drawPolygon(QPolygonF({QPointF(-1.5, 2), QPointF(1.5, 2), QPointF(0, 5.5)}));
  p.setBrush(QColor(0xE0, 0x80, 0x90));
  p.drawRect(QRectF(-1.5, -8.5, 3, 1.5));
  p.restore();
}

void DrawCross(QPainter& p) {
  p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// Two boxes, with one green arrow running right and down from the upper box and one running left
// and up from the lower box.
void DrawCorrespond(QPainter& p) {
  p.setPen(QPen(QColor(0x20, 0x40, 0x90), 0.8));
  p.setBrush(QColor(0x90, 0xB8, 0xF0));
  p.drawRect(QRectF(0.5, 2.5, 5, 4));
  p.drawRect(QRectF(10.5, 9.5, 5, 4));
  const QColor arrow(0x10, 0x80, 0x20);
  p.setPen(QPen(arrow, 1.2));
  p.setBrush(arrow);
  p.drawLine(QPointF(6, 4.5), QPointF(13, 4.5));
  p.drawLine(QPointF(13, 4.5), QPointF(13, 8));
  p.drawPolygon(QPolygonF({QPointF(13, 9.5), QPointF(11, 7), QPointF(15, 7)}));
  p.drawLine(QPointF(10, 11.5), QPointF(3, 11.5));
  p.drawLine(QPointF(3, 11.5), QPointF(3, 8));
  p.drawPolygon(QPolygonF({QPointF(3, 6.5), QPointF(1, 9), QPointF(5, 9)}));
}

void DrawExit(QPainter& p) {
  p.setPen(QPen(QColor(0x60, 0x38, 0x10), 0.8));
  p.setBrush(QColor(0xB0, 0x70, 0x30));
  p.drawRect(QRectF(2.5, 1.5, 7, 13));
  p.setBrush(QColor(0xF0, 0xD0, 0x40));
  p.drawEllipse(QPointF(8, 8), 0.8, 0.8);
  const QColor arrow(0x10, 0x90, 0x20);
  p.setPen(QPen(arrow, 2));
  p.drawLine(QPointF(8.5, 8), QPointF(12.5, 8));
  // No pen, so the arrowhead has no outline and joins the 2-wide shaft smoothly.
  p.setPen(Qt::NoPen);
  p.setBrush(arrow);
  p.drawPolygon(QPolygonF({QPointF(15.5, 8), QPointF(12, 4.5), QPointF(12, 11.5)}));
}

void DrawSave(QPainter& p) {
  p.setPen(QPen(QColor(0x10, 0x20, 0x60), 0.8));
  p.setBrush(QColor(0x30, 0x50, 0xB0));
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(QColor(0xB0, 0xB0, 0xB0));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

void DrawRefresh(QPainter& p) {
  const QColor c(0x10, 0x90, 0x20);
  p.setPen(QPen(c, 2, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  // Arc angles are in sixteenths of a degree. The arc starts at 12 o'clock and runs 270 degrees
  // counter-clockwise, leaving the top-right quarter open. The arrowhead at the arc's start points
  // into that gap.
  p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(11.5, 3), QPointF(8, 5.5)}));
}

// A bold letter, drawn as the regular face's outline filled and stroked:
// a bold face would be one more font file to open at start-up.
void DrawLetter(QPainter& p, const QRectF& box, QChar letter, const QColor& colour) {
  // The 11-pixel size is in grid units, so it scales with the painter like every other shape.
  QFont font = p.font();
  font.setPixelSize(11);
  QPainterPath path;
  path.addText(0, 0, font, QString(letter));
  // The glyph's own ink box, not its baseline, is centred on `box`, so "?" and any capital letter
  // sit in the middle of the tile.
  path.translate(box.center() - path.boundingRect().center());
  p.setPen(QPen(colour, 0.9));
  p.setBrush(colour);
  p.drawPath(path);
}

void DrawHelp(QPainter& p) {
  p.setPen(QPen(QColor(0x10, 0x30, 0x80), 0.8));
  p.setBrush(QColor(0x30, 0x60, 0xD0));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  DrawLetter(p, QRectF(1.5, 1.5, 13, 13), QLatin1Char('?'), Qt::white);
}

void DrawPrint(QPainter& p) {
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(0xB8, 0xB8, 0xB8));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  p.setBrush(QColor(0x20, 0xC0, 0x20));
  p.drawRect(QRectF(12, 8, 1, 1));
}

void DrawPreview(QPainter& p) {
  DrawPage(p, QRectF(1.5, 0.5, 10, 13));
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(11, 11), QPointF(15, 15));
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
  p.setBrush(QColor(0xC8, 0xE8, 0xFF));
  p.drawEllipse(QPointF(9, 9), 3.2, 3.2);
}

// first: |◀  previous: ◀  next: ▶  last: ▶|
void DrawMove(QPainter& p, bool forward, bool toEnd) {
  const QColor c(0x20, 0x50, 0xB0);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Forward shapes point right, with the tip at 12.5 and the base at 5.5. Backward shapes mirror
  // them, with the tip at 3.5 and the base at 10.5. The bar for first or last stands just outside
  // the tip.
  const qreal tip = forward ? 12.5 : 3.5;
  const qreal base = forward ? 5.5 : 10.5;
  p.drawPolygon(QPolygonF({QPointF(tip, 8), QPointF(base, 2.5), QPointF(base, 13.5)}));
  if (toEnd) {
    const qreal bar = forward ? 13 : 1.5;
    p.drawRect(QRectF(bar, 2.5, 1.5, 11));
  }
}

// The name is trimmed, so leading blanks never become the letter. A name that is blank or empty
// gives an empty tile.
void DrawUnknown(QPainter& p, std::string_view name) {
  p.setPen(QPen(QColor(0x70, 0x70, 0x70), 0.8));
  p.setBrush(QColor(0xE0, 0xE0, 0xE0));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
  const QString text = ToQString(name).trimmed();
  if (!text.isEmpty())
    DrawLetter(p, QRectF(1.5, 1.5, 13, 13), text.at(0).toUpper(), QColor(0x30, 0x30, 0x30));
}

// Every Picture value has a case and returns. Unknown receives the name as the caller gave it, not
// normalised, so its letter keeps the caller's first character.
void Draw(QPainter& p, Picture picture, std::string_view name) {
  switch (picture) {
    case Picture::ClosedFolder:
      DrawClosedFolder(p);
      return;
    case Picture::OpenFolder:
      DrawOpenFolder(p);
      return;
    case Picture::Document:
      DrawPage(p, QRectF(2.5, 0.5, 11, 15));
      return;
    case Picture::DefaultDocument:
      DrawPage(p, QRectF(1.5, 0.5, 11, 15));
      DrawCheck(p, QPointF(8.5, 8.5), 1.0);
      return;
    case Picture::New:
      DrawPage(p, QRectF(1.5, 2.5, 10, 13));
      DrawStar(p, QPointF(11.5, 4.5), 4.5);
      return;
    case Picture::Modify:
      DrawPage(p, QRectF(1.5, 0.5, 10, 14));
      DrawPencil(p);
      return;
    case Picture::Delete:
      DrawCross(p);
      return;
    case Picture::Correspond:
      DrawCorrespond(p);
      return;
    case Picture::Exit:
      DrawExit(p);
      return;
    case Picture::Save:
      DrawSave(p);
      return;
    case Picture::Refresh:
      DrawRefresh(p);
      return;
    case Picture::Help:
      DrawHelp(p);
      return;
    case Picture::Print:
      DrawPrint(p);
      return;
    case Picture::Preview:
      DrawPreview(p);
      return;
    case Picture::First:
      DrawMove(p, false, true);
      return;
    case Picture::Previous:
      DrawMove(p, false, false);
      return;
    case Picture::Next:
      DrawMove(p, true, false);
      return;
    case Picture::Last:
      DrawMove(p, true, true);
      return;
    case Picture::Unknown:
      DrawUnknown(p, name);
      return;
  }
}

// Greys, lightened, as a disabled button shows its picture.
QPixmap Greyed(const QPixmap& pixmap) {
  // Format_ARGB32 is unpremultiplied, so each pixel can be read as a QRgb and its colour changed
  // without touching alpha. Grey is 110 plus half the pixel's grey level: black maps to 110 and
  // white to 237, which is lighter and flatter. Transparent pixels stay transparent.
  QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = 110 + qGray(line[x]) / 2;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

// Emits a name only when the picture changes from the previous entry, so only the first name of
// each run is listed, giving 18 names. This holds only while kNames keeps each picture's names
// adjacent.
std::vector<std::string> KnownPictures() {
  std::vector<std::string> out;
  Picture last = Picture::Unknown;
  for (const Name& entry : kNames) {
    if (entry.picture != last) out.emplace_back(entry.name);
    last = entry.picture;
  }
  return out;
}

bool IsKnownPicture(std::string_view name) {
  return Lookup(name) != Picture::Unknown;
}

// The painter lives in its own block so that it ends its painting before the pixmap is copied or
// greyed. The scale maps the 16-unit grid onto `size`; for example, 32 pixels gives a factor of 2.
QPixmap DrawPicture(std::string_view name, int size, bool disabled) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    Draw(painter, Lookup(name), name);
  }
  return disabled ? Greyed(pixmap) : pixmap;
}

namespace {

// Draws a picture when it is first shown, at the size and in the mode it is
// shown in, and keeps it: a window's pictures are many, and most are only
// ever shown small and enabled.
class PictureEngine : public QIconEngine {
 public:
  explicit PictureEngine(std::string name) : name_(std::move(name)) {}

  // Copies the name and any pictures already drawn.
  QIconEngine* clone() const override { return new PictureEngine(*this); }
  QString key() const override { return QStringLiteral("vt-picture"); }

  // Always square, with the smaller side of the size asked for, which is the same rule pixmap()
  // draws by.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }
  // These sizes are only listed; pixmap() draws any side on request.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(16, 16), QSize(32, 32)};
  }

  // Pictures are cached by side and mode; the On/Off state is ignored, so both states share one
  // picture. operator[] inserts an empty pixmap on first use, which is then drawn and kept, and
  // later calls return the kept copy.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    if (side <= 0) return {};
    QPixmap& kept = drawn_[{side, mode}];
    if (kept.isNull()) kept = Draw(side, mode);
    return kept;
  }

  // The rect is in device-independent units, so it is multiplied by the device's pixel ratio to
  // get a sharp picture. A 16 by 16 rect at ratio 2 asks for side 32.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state));
  }

 private:
  // The disabled form is greyed here rather than by the style, so it matches DrawPicture with
  // `disabled` set. Active and selected forms need QApplication::style; without a QApplication,
  // the normal picture is returned.
  QPixmap Draw(int side, QIcon::Mode mode) {
    const QPixmap normal = DrawPicture(name_, side);
    if (mode == QIcon::Normal) return normal;
    if (mode == QIcon::Disabled) return Greyed(normal);
    // Active and selected pictures are the style's, as for any icon.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return normal;
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, normal, &option);
  }

  std::string name_;
  // Pictures drawn so far, keyed by side in pixels and mode.
  std::map<std::pair<int, QIcon::Mode>, QPixmap> drawn_;
};

}  // namespace

QIcon PictureIcon(std::string_view name) {
  // The QIcon takes the engine it is given and deletes it when the icon is no longer used.
  return QIcon(new PictureEngine(std::string(name)));
}

}  // namespace frontend
