#pragma once

#include <QRect>

class QScreen;

namespace frontend {

// Twips (1440 an inch) to pixels at a screen's logical resolution, and back.
class TwipScale {
 public:
  static constexpr double kTwipsPerInch = 1440.0;

  explicit TwipScale(double dpiX = 96.0, double dpiY = 96.0) : dpiX_(dpiX), dpiY_(dpiY) {}
  // The scale of that screen (the primary one when null); 96 DPI without one.
  static TwipScale OfScreen(const QScreen* screen = nullptr);

  double DpiX() const { return dpiX_; }
  double DpiY() const { return dpiY_; }
  int ToPixelsX(int twips) const;
  int ToPixelsY(int twips) const;
  int ToTwipsX(int pixels) const;
  int ToTwipsY(int pixels) const;
  // A position between pixels (a pointer on a scaled screen) keeps its fraction.
  int ToTwipsX(double pixels) const;
  int ToTwipsY(double pixels) const;
  // A rectangle given in twips. Its edges are rounded one by one, so that
  // controls that touch in twips touch on the screen.
  QRect ToPixels(int left, int top, int width, int height) const;

 private:
  double dpiX_;
  double dpiY_;
};

}  // namespace frontend
