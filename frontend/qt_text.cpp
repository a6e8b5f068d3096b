/*
 * Walks the text from its start, counting a high surrogate plus the unit after it as two UTF-16
 * units of one code point.
 */
#include "frontend/qt_text.h"

namespace frontend {

int Utf16Position(const QString& text, int codePoints) {
  int units = 0;
  for (int cp = 0; cp < codePoints && units < text.size(); ++cp) {
    // A high surrogate in the last unit counts as one unit.
    units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  }
  return units;
}

int CodePointPosition(const QString& text, int utf16Units) {
  int cp = 0;
  for (int units = 0; units < utf16Units && units < text.size(); ++cp) {
    units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  }
  return cp;
}

}  // namespace frontend
