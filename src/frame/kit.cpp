// The screen and keyboard kit: writers into the 80x25 cell buffer at the kit's current place
// and colours, the frame of every screen, the key reader, the two prompts and the sounds.
// The text routines and the memo line breaker are in kit_text.cpp.
#include "frame/kit.h"

#include <algorithm>

#include "engine/record_manager.h"
#include "frame/error_trap.h"

namespace q7 {

namespace {

constexpr int kCells = kScreenRows * kScreenColumns;

ScreenBuffer& screenOf(Module& m) { return m.console->screen; }

// The call is qualified because inside this unnamed namespace the one-argument overload hides the
// two-argument function of the same name.
uint8_t attributeOf(ColourPair pair) { return q7::attributeOf(pair.foreground, pair.background); }

// The cell index of the current place. Writers run on linearly past column 80 into the next
// row, as in video memory; anything outside the screen is dropped rather than written.
int currentCell(const Module& m) { return (m.kit.row - 1) * kScreenColumns + (m.kit.column - 1); }

// Valid indexes run from 0 to 1999 on the 25 rows of 80 cells.
bool onScreen(int cell) { return cell >= 0 && cell < kCells; }

bool isCapital(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// A letter of the text against a hot letter given as a capital: either case matches.
bool sameLetter(uint8_t c, char capital) {
  return c == static_cast<uint8_t>(capital) || (c >= 'a' && c <= 'z' && c - 32 == capital);
}

// Writes text from the current place with per-cell attributes chosen by attrAt(i).
template <typename AttrAt>
void putText(Module& m, std::string_view text, AttrAt attrAt) {
  ScreenBuffer& screen = screenOf(m);
  int cell = currentCell(m);
  for (std::size_t i = 0; i < text.size(); ++i, ++cell) {
    if (onScreen(cell)) screen.cells[cell] = Cell{static_cast<uint8_t>(text[i]), attrAt(i)};
  }
  // Records the whole text and its full length even when some cells fell outside the screen.
  m.kit.text = std::string(text);
  // The column is not wrapped: ten characters from column 75 leave it at 85, which currentCell
  // resolves to column 5 of the next row, so a following write joins on correctly.
  m.kit.column += static_cast<int>(text.size());
  m.console->refreshIfDue();
}

// The index within text of its first capital letter, or npos.
std::size_t firstCapital(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isCapital(static_cast<uint8_t>(text[i]))) return i;
  }
  return std::string_view::npos;
}

void writeInPair(Module& m, ColourPair pair, std::string_view text) {
  setColour(m, pair);
  writeText(m, text);
}

}  // namespace

// Place and colours.

void setPosition(Module& m, int row, int column) {
  m.kit.row = row;
  m.kit.column = column;
}

void setColour(Module& m, ColourPair pair) { m.kit.colour = pair; }
void useNormal(Module& m) { setColour(m, m.block.palette.normal); }
void useKeyText(Module& m) { setColour(m, m.block.palette.keyText); }
void useKeyCap(Module& m) { setColour(m, m.block.palette.keyCap); }
void usePageKey(Module& m) { setColour(m, m.block.palette.pageKey); }
void useRule(Module& m) { setColour(m, m.block.palette.rule); }
void useHelp(Module& m) { setColour(m, m.block.palette.help); }
void useValue(Module& m) { setColour(m, m.block.palette.value); }
void useWarning(Module& m) { setColour(m, m.block.palette.warning); }
void useError(Module& m) { setColour(m, m.block.palette.error); }
void useHighlight(Module& m) { setColour(m, m.block.palette.highlight); }

// Writers.

void writeText(Module& m, std::string_view text) {
  const uint8_t attr = attributeOf(m.kit.colour);
  putText(m, text, [attr](std::size_t) { return attr; });
}

void writeTextAt(Module& m, int row, int column, std::string_view text) {
  setPosition(m, row, column);
  writeText(m, text);
}

// Changes colours only; the characters stay, and so does the kit's place.
void setAttributes(Module& m, int count) {
  ScreenBuffer& screen = screenOf(m);
  const uint8_t attr = attributeOf(m.kit.colour);
  const int first = currentCell(m);
  for (int cell = first; cell < first + count; ++cell) {
    if (onScreen(cell)) screen.cells[cell].attr = attr;
  }
  m.kit.count = count;
}

// Does not advance the place, so a caller can clear a stretch and then write into it from the same
// start. Like the writers it runs on into the next row when count is larger than the rest of the
// line.
void clearCells(Module& m, int count) {
  ScreenBuffer& screen = screenOf(m);
  const Cell blank{' ', attributeOf(m.kit.colour)};
  const int first = currentCell(m);
  for (int cell = first; cell < first + count; ++cell) {
    if (onScreen(cell)) screen.cells[cell] = blank;
  }
  m.kit.count = count;
}

void clearLine(Module& m) { clearCells(m, kScreenColumns); }

// Takes both colours from the palette and neither reads nor changes the kit's colour. A text
// without a capital gets no hot letter, because npos matches no index.
void writeHotText(Module& m, std::string_view text) {
  const uint8_t normal = attributeOf(m.block.palette.normal);
  const uint8_t hot = attributeOf(m.block.palette.keyText);
  const std::size_t hotAt = firstCapital(text);
  putText(m, text, [&](std::size_t i) { return i == hotAt ? hot : normal; });
}

// Recolours text that is already on the screen. A hotLetter of 0 picks the first capital,
// otherwise the first match in either case; once one is found, every later cell becomes normal, so
// repeated letters are not marked.
void recolourHot(Module& m, int count, char hotLetter) {
  ScreenBuffer& screen = screenOf(m);
  const uint8_t normal = attributeOf(m.block.palette.normal);
  const uint8_t hot = attributeOf(m.block.palette.keyText);
  bool hotFound = false;
  const int first = currentCell(m);
  for (int cell = first; cell < first + count; ++cell) {
    if (!onScreen(cell)) continue;
    Cell& c = screen.cells[cell];
    const bool isHot =
        !hotFound && (hotLetter == 0 ? isCapital(c.ch) : sameLetter(c.ch, hotLetter));
    hotFound = hotFound || isHot;
    c.attr = isHot ? hot : normal;
  }
  m.kit.count = count;
}

// Stores two bytes per cell, character then attribute, 160 for a row. A row outside the screen
// gives an empty string, from which restoreRow writes nothing.
std::string saveRow(const Module& m, int row) {
  std::string saved;
  saved.reserve(2 * kScreenColumns);
  if (row < 1 || row > kScreenRows) return saved;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& c = m.console->screen.at(row, column);
    saved.push_back(static_cast<char>(c.ch));
    saved.push_back(static_cast<char>(c.attr));
  }
  return saved;
}

void restoreRow(Module& m, int row, const std::string& saved) {
  if (row < 1 || row > kScreenRows) return;
  // Limits the loop to the complete pairs present, so a short string restores only the left part
  // of the row.
  const int columns = std::min<int>(kScreenColumns, static_cast<int>(saved.size() / 2));
  for (int column = 1; column <= columns; ++column) {
    screenOf(m).at(row, column) = Cell{static_cast<uint8_t>(saved[2 * (column - 1)]),
                                       static_cast<uint8_t>(saved[2 * (column - 1) + 1])};
  }
}

void writeKeyCap(Module& m, std::string_view text) { writeInPair(m, m.block.palette.keyCap, text); }
void writeKeyText(Module& m, std::string_view text) {
  writeInPair(m, m.block.palette.keyText, text);
}
void writePageKey(Module& m, std::string_view text) {
  writeInPair(m, m.block.palette.pageKey, text);
}
void writeValue(Module& m, std::string_view text) { writeInPair(m, m.block.palette.value, text); }
void writeWarning(Module& m, std::string_view text) {
  writeInPair(m, m.block.palette.warning, text);
}
void writeError(Module& m, std::string_view text) { writeInPair(m, m.block.palette.error, text); }
void writeHelp(Module& m, std::string_view text) { writeInPair(m, m.block.palette.help, text); }

void clearScreen(Module& m) {
  m.runningCount.pending = false;  // a count not drawn yet goes with its screen
  screenOf(m).clear(attributeOf(m.block.palette.normal));
  useNormal(m);
  setPosition(m, 1, 1);
}

// Cursor.

void hideCursor(Module& m) { screenOf(m).cursorVisible = false; }

void showCursor(Module& m, CursorShape shape) {
  screenOf(m).cursorVisible = true;
  screenOf(m).cursorShape = shape;
}

// Moves the visible cursor, which is separate from the writing place of setPosition, and clamps it
// to the screen, whereas setPosition takes any value.
void placeCursor(Module& m, int row, int column) {
  screenOf(m).cursorRow = std::clamp(row, 1, kScreenRows);
  screenOf(m).cursorColumn = std::clamp(column, 1, kScreenColumns);
}

// Layout.

void showTitle(Module& m, std::string_view title) {
  useKeyCap(m);
  setPosition(m, 1, 1);
  clearLine(m);
  // Centred: 40 minus half the length, a half column rounded up.
  const int length = static_cast<int>(title.size());
  // "E r r o r" has 9 characters and starts in column 36. The max keeps titles of 80 or more from
  // starting left of column 1.
  setPosition(m, 1, std::max(1, 40 - length / 2));
  writeText(m, title.substr(0, kScreenColumns));
  useNormal(m);
}

// Restores the colour but not the place, which is left just behind row 23; callers set a position
// before they write again.
void showRuleLine(Module& m) {
  const ColourPair saved = m.kit.colour;
  useRule(m);
  setPosition(m, 23, 1);
  writeText(m, std::string(kScreenColumns, static_cast<char>(m.block.ruleChar)));
  setColour(m, saved);
}

void showHelp(Module& m, std::string_view text) {
  // With help switched off, row 24 keeps whatever it shows.
  if (m.block.helpLine == 0) return;
  const ColourPair saved = m.kit.colour;
  clearMessageRow(m, 24);
  writeHelp(m, text);
  setColour(m, saved);
}

// Sets only the row and lets the column run on, so successive calls line up side by side from
// wherever the first one began.
void showKey(Module& m, std::string_view cap, std::string_view meaning) {
  m.kit.row = 25;
  writeKeyCap(m, cap);
  writeKeyText(m, meaning);
}

// Keyboard.

Key readKey(Module& m) {
  // Draws a count still held back, so the screen shows the final value while the program waits for
  // the key.
  finishRunningCount(m);
  // A failure here stays with the data file and is reported by its next write.
  if (m.recordManager) m.recordManager->writeHeldRecords();
  m.runningCount.pace.restart();
  return m.console->readKey();
}
bool keyAvailable(Module& m) { return m.console->keyAvailable(); }
bool keyAvailableDuringRun(Module& m) { return m.console->keyAvailableDuringRun(); }

// Running counts.

namespace {

// A plain comparison chain covers the whole range: 0 has one digit, and the largest 32-bit value,
// 4294967295, has ten.
int digitsOf(uint32_t n) {
  return n < 10           ? 1
         : n < 100        ? 2
         : n < 1000       ? 3
         : n < 10000      ? 4
         : n < 100000     ? 5
         : n < 1000000    ? 6
         : n < 10000000   ? 7
         : n < 100000000  ? 8
         : n < 1000000000 ? 9
                          : 10;
}

void drawRunningCount(Module& m) {
  RunningCount& count = m.runningCount;
  count.pending = false;
  // Saves the whole kit and not just the colour, because writing also changes the place and the
  // recorded text.
  const KitState saved = m.kit;
  setPosition(m, count.row, count.column);
  useValue(m);
  writeText(m, std::to_string(count.value));
  m.kit = saved;
}

}  // namespace

// Remembers the value and draws it only when the pace allows, so a fast loop can call it for every
// record. The kit moves on as if the number had been drawn: 1234 at column 10 leaves column 14 in
// the normal colour, so text after it lands in the same place either way.
void showRunningCount(Module& m, int row, int column, uint32_t value) {
  RunningCount& count = m.runningCount;
  count.pending = true;
  count.row = row;
  count.column = column;
  count.value = value;
  m.kit.row = row;
  m.kit.column = column + digitsOf(value);
  useNormal(m);
  if (count.pace.due()) drawRunningCount(m);
}

void finishRunningCount(Module& m) {
  if (m.runningCount.pending) drawRunningCount(m);
}
void flushKeys(Module& m) { m.console->flushKeys(); }

// Only a to z change: clearing the value 32 of other characters would turn digits and the
// blank into control codes.
Key upperKey(Key key) {
  if (key.empty() || key.isExtended()) return key;
  const uint8_t c = key.ch();
  return (c >= 'a' && c <= 'z') ? Key::character(static_cast<uint8_t>(c & ~32)) : key;
}

// The test for an empty key keeps "no key" from counting as abort if the table's abort entry is
// itself empty.
bool isAbortKey(const Module& m, Key key) { return !key.empty() && key == m.block.keyTable.abort; }

// Prompts.

Key pressEnter(Module& m) {
  hideCursor(m);
  const ColourPair saved = m.kit.colour;
  writeKeyText(m, "Press Enter to Continue");
  setColour(m, saved);
  for (;;) {
    Key key = readKey(m);
    // Folded into Enter before the tests, so callers need not know the second key.
    if (key == m.block.keyTable.function[10]) key = keys::kEnter;
    if (key == keys::kEnter || key == keys::kEsc) return key;
    if (isAbortKey(m, key)) abortToMainMenu(m);
  }
}

// Returns 'Y', 'N' or 27 for Esc. A default other than Y or N, in either case, counts as none, and
// Enter then only beeps.
char askYesNo(Module& m, char defaultAnswer) {
  const char given =
      static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(defaultAnswer))).ch());
  const char answerByDefault = (given == 'Y' || given == 'N') ? given : 0;
  writeText(m, "[Y/N] : ");
  // Taken after the prompt and before the default is written, so the final answer overwrites the
  // default in the same cell.
  const int row = m.kit.row;
  const int column = m.kit.column;
  if (answerByDefault != 0) writeText(m, std::string(1, answerByDefault));
  placeCursor(m, row, column);
  showCursor(m, CursorShape::underline);
  for (;;) {
    const Key key = upperKey(readKey(m));
    if (key == keys::kEsc) {
      hideCursor(m);
      return 27;
    }
    if (isAbortKey(m, key)) abortToMainMenu(m);
    char answer = 0;
    if (key == keys::kEnter || key == m.block.keyTable.function[10]) {
      answer = answerByDefault;
    } else if (key == Key::character('Y') || key == Key::character('N')) {
      answer = static_cast<char>(key.ch());
    }
    // Reached by any unrelated key and by Enter without a default; the question stays open.
    if (answer == 0) {
      beep(m);
      continue;
    }
    hideCursor(m);
    setPosition(m, row, column);
    writeText(m, std::string(1, answer));
    return answer;
  }
}

// Sounds: beep and buzz follow the sound setting, the editor's click always sounds.

void beep(Module& m) {
  if (m.block.soundOn != 0) m.console->sound(Tone::beep);
}

void buzz(Module& m) {
  if (m.block.soundOn != 0) m.console->sound(Tone::buzz);
}

void click(Module& m) { m.console->sound(Tone::click); }

// Recolours a prompt that is already written, without touching its text, and leaves the kit at
// column 1 of the row in the normal colour.
void markPrompt(Module& m, int row, int width, bool current) {
  setPosition(m, row, 1);
  if (current) {
    useHighlight(m);
  } else {
    useNormal(m);
  }
  setAttributes(m, width);
  useNormal(m);
}

// Leaves the place at the start of the cleared row, which showHelp relies on to write there
// without positioning again.
void clearMessageRow(Module& m, int row) {
  useNormal(m);
  setPosition(m, row, 1);
  clearLine(m);
}

// Row 25 is cleared last, so the kit ends there; a caller that wants row 24 has to position
// itself.
void clearMessageRows(Module& m) {
  clearMessageRow(m, 24);
  clearMessageRow(m, 25);
}

}  // namespace q7
