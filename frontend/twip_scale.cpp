/*
 * Converts between twips and pixels by scaling with the screen's logical DPI over 1440 twips an
 * inch and rounding to the nearest integer, halves away from zero.
 */
#include "frontend/twip_scale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>  // std::lround

namespace frontend {
namespace {

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

TwipScale TwipScale::OfScreen(const QScreen* screen) {
  if (screen == nullptr && QGuiApplication::instance() != nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  // With no screen, including when no application exists yet, the scale is the default 96 DPI.
  if (screen == nullptr) return TwipScale();
  return TwipScale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

int TwipScale::ToPixelsX(int twips) const {
  return Round(twips * dpiX_ / kTwipsPerInch);
}
int TwipScale::ToPixelsY(int twips) const {
  return Round(twips * dpiY_ / kTwipsPerInch);
}
int TwipScale::ToTwipsX(int pixels) const {
  return Round(pixels * kTwipsPerInch / dpiX_);
}
int TwipScale::ToTwipsY(int pixels) const {
  return Round(pixels * kTwipsPerInch / dpiY_);
}
int TwipScale::ToTwipsX(double pixels) const {
  return Round(pixels * kTwipsPerInch / dpiX_);
}
int TwipScale::ToTwipsY(double pixels) const {
  return Round(pixels * kTwipsPerInch / dpiY_);
}

// At 96 DPI, left 7 and width 7 twips give x1 0 and x2 round(0.93) = 1, a width of 1; a neighbour
// whose left is twip 14 also starts at pixel 1.
QRect TwipScale::ToPixels(int left, int top, int width, int height) const {
  const int x1 = ToPixelsX(left);
  const int y1 = ToPixelsY(top);
  const int x2 = ToPixelsX(left + width);
  const int y2 = ToPixelsY(top + height);
  return QRect(x1, y1, x2 - x1, y2 - y1);
}

}  // namespace frontend
