// The 80x25 text screen: a buffer of cells, each a CP437 character and an attribute byte
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7), and the cursor. All
// drawing writes into this buffer; only the console back end knows whether it goes to a
// terminal or into screen dumps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace q7 {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(Cell, Cell) = default;
};

enum class CursorShape : uint8_t { underline, block };

struct ScreenBuffer {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  int cursorRow = 1;     // 1..25
  int cursorColumn = 1;  // 1..80
  bool cursorVisible = true;
  CursorShape cursorShape = CursorShape::underline;

  // Rows and columns count from 1, as on every screen of the suite.
  Cell& at(int row, int column) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
  const Cell& at(int row, int column) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
  // The characters of one row (80 bytes, CP437).
  std::string rowText(int row) const;
  void clear(uint8_t attr = 0x07);
};

// The attribute byte of a (foreground, background) pair: foreground AND 15, plus 128 when
// foreground has the value 16 set (blinking), plus (background AND 7) times 16.
constexpr uint8_t attributeOf(int foreground, int background) {
  return static_cast<uint8_t>((foreground & 15) | ((foreground & 16) ? 128 : 0) |
                              ((background & 7) << 4));
}

// CP437 byte to the Unicode code point of its glyph (box lines, arrows, accented letters;
// control codes 1-31 show as their CP437 pictures, 0 as a blank).
char32_t cp437ToUnicode(uint8_t ch);
// The CP437 byte whose glyph is that code point (typed text and key scripts), if any; the
// control pictures map back to codes 1-31.
std::optional<uint8_t> unicodeToCp437(char32_t cp);
// The UTF-8 text of a CP437 byte string.
std::string cp437ToUtf8(const std::string& text);
// The screen as a dump: 25 lines of exactly 80 characters in UTF-8, each ended by "\n", then
// a line of 80 "-" and "\n".
std::string screenDump(const ScreenBuffer& screen);

}  // namespace q7
