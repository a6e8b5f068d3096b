// Pure conversions of the front end (twips, key codes, pictures). The
// pictures need a QGuiApplication for their pixmaps; the rest needs no widgets.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include <set>

#include "frontend/key_map.h"
#include "frontend/pictures.h"
#include "frontend/qt_text.h"
#include "frontend/twip_scale.h"
#include "tests/frontend/qt_support.h"

namespace frontend_test {
namespace {

TEST(TwipScale, ConvertsTwipsAtTheScreensResolutionEdgeByEdge) {
  struct Case {
    double dpi;
    int twips;
    int pixels;
  };
  // There are 1440 twips to an inch, so 8565 twips at 120 DPI is 713.75 pixels, which gives 714,
  // and 315 at 144 DPI is 31.5, which gives 32: results round to the nearest pixel with halves
  // going up, and 7 twips at 96 DPI (0.47) gives 0.
  const Case cases[] = {{96, 1440, 96},   {96, 15, 1},      {96, 8565, 571}, {96, 7, 0},
                        {120, 1440, 120}, {120, 8565, 714}, {144, 315, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.twips) + " twips at " + std::to_string(c.dpi) + " DPI");
    const frontend::TwipScale scale(c.dpi, c.dpi);
    EXPECT_EQ(scale.ToPixelsX(c.twips), c.pixels);
    EXPECT_EQ(scale.ToPixelsY(c.twips), c.pixels);
    // Pixels converted to twips and back land on the same pixel even where twips do not survive
    // the round trip.
    EXPECT_EQ(scale.ToPixelsX(scale.ToTwipsX(c.pixels)), c.pixels)
        << "pixels survive the round trip";
  }
  // Neighbours stay neighbours: the tree ends where the grip begins.
  const frontend::TwipScale scale(120, 120);
  // The tree's right edge at 2730 twips is 227.5 pixels, which gives 228, so right() is 227 and
  // the grip, also starting at 2730, begins at 228 with no gap or overlap.
  const QRect tree = scale.ToPixels(60, 945, 2670, 4785);
  const QRect grip = scale.ToPixels(2730, 615, 90, 5385);
  EXPECT_EQ(tree.right() + 1, grip.left());
}

TEST(KeyMap, QtKeysGiveTheKeyCodesTheWindowsExpect) {
  struct Case {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int code;
    int shift;
  };
  // Letters and digits give their ASCII codes (N is 78), keypad digits give 96 plus the digit, F1
  // to F9 give 112 to 120, and a shifted digit gives the digit key ('!' gives 49); Shift, Ctrl and
  // Alt give 1, 2 and 4, and an unmapped key gives 0.
  const Case cases[] = {
      {"letter", Qt::Key_N, Qt::ControlModifier, 78, 2},
      {"digit", Qt::Key_7, Qt::NoModifier, 55, 0},
      {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, 49, 1},
      {"F1", Qt::Key_F1, Qt::NoModifier, 112, 0},
      {"F9", Qt::Key_F9, Qt::NoModifier, 120, 0},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, 46, 0},
      {"Enter", Qt::Key_Return, Qt::NoModifier, 13, 0},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
      {"keypad digit", Qt::Key_3, Qt::KeypadModifier, 99, 0},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 9, 1},
      {"apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, 222, 0},
      {"Alt+arrow", Qt::Key_Down, Qt::AltModifier, 40, 4},
      {"no code", Qt::Key_Launch0, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontend::KeyCodeOf(c.qtKey, c.modifiers), c.code);
    EXPECT_EQ(frontend::ShiftOf(c.modifiers), c.shift);
  }
}

TEST(QtText, PositionsCountCodePointsOnOneSideAndUtf16UnitsOnTheOther) {
  // Code point 3, just before b, is UTF-16 unit 4, because 𠀀 is a surrogate pair.
  const QString text = frontend::ToQString("a合𠀀b");  // 𠀀 takes two UTF-16 units
  EXPECT_EQ(frontend::Utf16Position(text, 3), 4);
  EXPECT_EQ(frontend::CodePointPosition(text, 4), 3);
  // A code-point position past the end is clamped to the text's UTF-16 length, 5.
  EXPECT_EQ(frontend::Utf16Position(text, 9), 5) << "past the end gives the end";
  EXPECT_EQ(frontend::ToUtf8(text), "a合𠀀b");
}

TEST(Pictures, EveryKnownPictureIsDrawnAndDiffersFromTheOthers) {
  std::set<QByteArray> drawn;
  for (const std::string& name : frontend::KnownPictures()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(frontend::IsKnownPicture(name));
    // Each picture is drawn at 16 pixels; more than 20 non-transparent pixels and a unique set of
    // raw bytes show that it is drawn and differs from the others.
    const QImage image = frontend::DrawPicture(name, 16).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(painted, 20);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                           static_cast<qsizetype>(image.sizeInBytes()));
    EXPECT_TRUE(drawn.insert(bytes).second) << "drawn like another picture";
  }
  // Names are matched without regard to case, blanks, "-" and "_".
  EXPECT_TRUE(frontend::IsKnownPicture("Folder-Open"));
  EXPECT_TRUE(frontend::IsKnownPicture("default_template"));
  EXPECT_FALSE(frontend::IsKnownPicture("spreadsheet"));
  // An unknown name is not an error; it still draws a non-null pixmap.
  EXPECT_FALSE(frontend::DrawPicture("spreadsheet", 16).isNull());
}

TEST(Pictures, AnIconDrawsItsPictureAtTheSizeAndInTheModeShown) {
  const QIcon icon = frontend::PictureIcon("template");
  // Both pixmaps are converted to ARGB32 before comparing, so a difference in format alone does
  // not make them unequal.
  const auto same = [](const QPixmap& a, const QPixmap& b) {
    return a.toImage().convertToFormat(QImage::Format_ARGB32) ==
           b.toImage().convertToFormat(QImage::Format_ARGB32);
  };
  EXPECT_TRUE(same(icon.pixmap(16, QIcon::Normal), frontend::DrawPicture("template", 16)));
  EXPECT_TRUE(same(icon.pixmap(32, QIcon::Normal), frontend::DrawPicture("template", 32)));
  EXPECT_TRUE(same(icon.pixmap(16, QIcon::Disabled), frontend::DrawPicture("template", 16, true)));
  // A 24-pixel request gives a 24×24 pixmap even though only 16 and 32 are listed as available
  // sizes.
  EXPECT_EQ(icon.pixmap(24).size(), QSize(24, 24));
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
  // A copy shows the same picture.
  const QIcon copy(icon);
  EXPECT_TRUE(same(copy.pixmap(16), frontend::DrawPicture("template", 16)));
}

}  // namespace
}  // namespace frontend_test
