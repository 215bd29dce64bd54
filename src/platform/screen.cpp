/*
 * Fills the whole screen with blanks of one attribute, or copies a row's characters without their
 * attributes.
 */
#include "platform/screen.h"

namespace q7 {

std::string ScreenBuffer::rowText(int row) const {
  std::string text(kScreenColumns, ' ');
  for (int c = 1; c <= kScreenColumns; ++c) text[c - 1] = static_cast<char>(at(row, c).ch);
  return text;
}

void ScreenBuffer::clear(uint8_t attr) { cells.fill(Cell{' ', attr}); }

}  // namespace q7
