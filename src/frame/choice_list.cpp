/*
 * Lets the user pick from a list by moving a bar, typing a letter or pressing a key that ends the
 * choice. runChoice draws the starting entry, the prompt and the help, then reads keys until one
 * ends the choice. The bar's place is the caller's own list.current, which move changes and redraw
 * shows by repainting only the entry left and the entry reached. The entries' text is not written
 * here, only recoloured, so it must already be on the screen. The options decide which keys end
 * the choice and what the result holds.
 */
#include "frame/choice_list.h"

#include <algorithm>

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

bool has(const ChoiceList& l, int option) { return (l.options & option) != 0; }

// A given width wins, with a negative one taken as 0. Otherwise the bar is 3 cells, or 4 for
// numbered lists of ten or more, whose numbers reach two digits.
int barWidthOf(const ChoiceList& l) {
  if (has(l, choice::kBarWidth)) return std::max(l.barWidth, 0);
  return has(l, choice::kLettered) || l.itemCount < 10 ? 3 : 4;
}

// At least 1 even for an empty list, because callers divide by it. Without a set number of rows
// the whole list is one column.
int rowsPerColumnOf(const ChoiceList& l) {
  return l.rowsPerColumn > 0 ? l.rowsPerColumn : std::max(l.itemCount, 1);
}

void goToEntry(Module& m, const ChoiceList& l, int i) {
  if (has(l, choice::kColumns)) {
    int rows = rowsPerColumnOf(l);
    // Entries count from 0 and fill each column downwards: with 5 rows, entry 7 is in the third
    // row of the second column.
    setPosition(m, l.firstRow + l.rowStep * (i % rows), l.firstColumn + l.columnStep * (i / rows));
  } else {
    setPosition(m, l.firstRow + l.rowStep * i, l.firstColumn);
  }
}

// An entry without the bar: hot-letter entries in the normal pair with their first capital
// in the key-text pair, other entries in the key-text pair.
void drawPlain(Module& m, const ChoiceList& l, int i) {
  goToEntry(m, l, i);
  if (has(l, choice::kHotLetters)) {
    // An entry beyond the end of hotLetters gets 0 rather than a read past the string.
    const bool own = l.markHotLetterItself && static_cast<std::size_t>(i) < l.hotLetters.size();
    recolourHot(m, barWidthOf(l), own ? l.hotLetters[static_cast<std::size_t>(i)] : 0);
  } else {
    useKeyText(m);
    setAttributes(m, barWidthOf(l));
  }
}

void drawBar(Module& m, const ChoiceList& l, int i) {
  goToEntry(m, l, i);
  useHighlight(m);
  setAttributes(m, barWidthOf(l));
}

void drawPrompt(Module& m, const ChoiceList& l) {
  if (!has(l, choice::kPromptText)) {
    hideCursor(m);
    return;
  }
  int row = has(l, choice::kPromptPlace) ? l.promptRow : 21;
  int column = has(l, choice::kPromptPlace) ? l.promptColumn : 25;
  useNormal(m);
  setPosition(m, row, column);
  writeText(m, l.promptText);
  // Taken before the answer cells are cleared, so the cursor goes to the first of them, directly
  // behind the prompt.
  int answerColumn = m.kit.column;
  clearCells(m, barWidthOf(l));
  // Keeps the cursor on the screen when the prompt runs up to the right edge.
  placeCursor(m, row, std::min(answerColumn, kScreenColumns));
  showCursor(m, CursorShape::underline);
}

void drawHelp(Module& m, const ChoiceList& l) {
  if (has(l, choice::kNoHelp) || m.block.helpLine == 0) return;
  if (has(l, choice::kLetterEnds)) clearMessageRow(m, 25);
  clearMessageRow(m, 24);
  const std::size_t i = static_cast<std::size_t>(l.current);
  // An entry without a help text of its own gets an empty one, so the previous entry's help does
  // not stay.
  writeHelp(m, i < l.itemHelp.size() ? l.itemHelp[i] : std::string());
}

void redraw(Module& m, const ChoiceList& l, int previous) {
  if (l.itemCount <= 0) return;
  // The plain drawing must come before the bar: on the first draw both are the same entry, and the
  // other order would wipe the bar out.
  drawPlain(m, l, previous);
  drawBar(m, l, l.current);
  drawPrompt(m, l);
  drawHelp(m, l);
}

// Leaving by Esc, a function key or a letter takes the bar off.
ChoiceResult endWithoutBar(Module& m, const ChoiceList& l, ChoiceResult result) {
  if (l.itemCount > 0) drawPlain(m, l, l.current);
  return result;
}

char capital(Key key) { return static_cast<char>(upperKey(key).ch()); }

bool isFunctionKey(const KeyTable& t, Key key) {
  for (int n = 1; n <= 10; ++n)
    if (matchesRole(key, t.function[n])) return true;
  return matchesRole(key, t.pgUp) || matchesRole(key, t.pgDn);
}

// Keys that keep their meaning in hot-letter and lettered lists: extended keys, Esc, Enter,
// the blank, and the movement roles of the key table (which may be bound to control
// characters such as Tab).
bool passesLetterRule(const KeyTable& t, Key key) {
  return key.isExtended() || key == keys::kEsc || key == keys::kEnter || key == keys::kSpace ||
         matchesRole(key, t.nextField) || matchesRole(key, t.previousField) ||
         matchesRole(key, t.firstItem) || matchesRole(key, t.lastItem) || matchesRole(key, t.up) ||
         matchesRole(key, t.down) || isFunctionKey(t, key);
}

// Moves the bar for a movement key; false when the key is not one.
bool move(const KeyTable& t, ChoiceList& l, Key key) {
  // Needs at least one entry; runChoice passes over movement keys for an empty list before it
  // calls this.
  const int last = l.itemCount - 1;
  int& c = l.current;
  if (matchesRole(key, t.up)) {
    c = c == 0 ? last : c - 1;
  } else if (matchesRole(key, t.down) || key == keys::kSpace) {
    c = c == last ? 0 : c + 1;
  } else if (matchesRole(key, t.nextField)) {
    // Steps of five stop at the last entry and wrap only from there: with 12 entries the bar goes
    // from 8 to 11, then to 0. The step back mirrors this.
    c = c == last ? 0 : std::min(c + 5, last);
  } else if (matchesRole(key, t.previousField)) {
    c = c == 0 ? last : std::max(c - 5, 0);
  } else if (matchesRole(key, t.firstItem) || (l.homeEndToEnds && matchesRole(key, t.home))) {
    c = 0;
  } else if (matchesRole(key, t.lastItem) || (l.homeEndToEnds && matchesRole(key, t.end))) {
    c = last;
  } else if (has(l, choice::kColumns) && (matchesRole(key, t.right) || matchesRole(key, t.left) ||
                                          matchesRole(key, t.home) || matchesRole(key, t.end))) {
    // Home and End get here only while homeEndToEnds is off; with it on, the branches above have
    // taken them to the list's ends.
    const int rows = rowsPerColumnOf(l);
    const int row = c % rows;
    // Stays put when the next column has no entry in this row, as can happen beside a short last
    // column.
    if (matchesRole(key, t.right) && c + rows <= last) c += rows;
    if (matchesRole(key, t.left) && c - rows >= 0) c -= rows;
    if (matchesRole(key, t.home)) c = row;
    // The last entry in this row: with 13 entries in rows of 5, row 3 ends at entry 8, since 13
    // does not exist, and row 2 at entry 12.
    if (matchesRole(key, t.end)) c = row + (last - row) / rows * rows;
  } else {
    return false;
  }
  // Also true when the bar could not move; it says that the key was a movement key.
  return true;
}

// The key loop: returns when a key ends the choice.
ChoiceResult runChoice(Module& m, ChoiceList& l) {
  const KeyTable& t = m.block.keyTable;
  // The inner max keeps the upper bound from falling below 0 when the list is empty.
  l.current =
      has(l, choice::kStartEntry) ? std::clamp(l.current, 0, std::max(l.itemCount - 1, 0)) : 0;
  redraw(m, l, l.current);
  const bool letterRule = has(l, choice::kHotLetters) || has(l, choice::kLettered);
  for (;;) {
    ChoiceResult result;
    Key key = readKey(m);
    // Holds the key as read, so the caller still sees F10 after it is turned into Enter below.
    result.lastKey = key;
    if (isAbortKey(m, key)) abortToMainMenu(m);
    const int previous = l.current;

    if (letterRule) {
      // Must come before the letter rule, which lets every function key pass.
      if (matchesRole(key, t.function[10])) {
        key = keys::kEnter;
      } else if (!passesLetterRule(t, key)) {
        const char letter = capital(key);
        // A lettered list ends on any character left over here, not only on letters, and sets no
        // entry number; judging the text is up to the caller.
        if (has(l, choice::kLettered)) {
          result.chosenText = std::string(1, letter);
          return endWithoutBar(m, l, result);
        }
        // The position in hotLetters is the entry's index, so the letters must be capitals in
        // entry order. Of two equal letters the first is chosen.
        const std::size_t k = l.hotLetters.find(letter);
        if (k != std::string::npos && static_cast<int>(k) < l.itemCount) {
          l.current = static_cast<int>(k);
          redraw(m, l, previous);
          result.chosenNumber = l.current + 1;
          result.chosenText = std::string(1, letter);
          return result;
        }
        continue;
      }
    }

    // F10 ends the choice as a function key here, except in hot-letter and lettered lists, where
    // it has already become Enter.
    if (has(l, choice::kFunctionKeys) && isFunctionKey(t, key)) return endWithoutBar(m, l, result);
    if (!letterRule && matchesRole(key, t.function[10])) key = keys::kEnter;

    if (has(l, choice::kLetterEnds) && !key.isExtended()) {
      const char letter = capital(key);
      if (letter >= 'A' && letter <= 'Z') {
        // Reported as the capital, so "b" and "B" look the same to the caller. The blank is no
        // letter and goes on to move the bar.
        result.lastKey = Key::character(static_cast<uint8_t>(letter));
        result.chosenText = std::string(1, letter);
        return endWithoutBar(m, l, result);
      }
    }
    if (key == keys::kEsc) return endWithoutBar(m, l, result);
    // Stands before the Enter test, so that Enter on an empty list does not return entry 1.
    if (l.itemCount <= 0) continue;  // nothing to choose or move over
    if (key == keys::kEnter) {
      result.chosenNumber = l.current + 1;
      // The number is given with a blank in front, " 5" for the fifth entry, which tells it from a
      // typed letter. In a lettered list Enter sets only chosenNumber.
      if (!has(l, choice::kLettered)) result.chosenText = " " + std::to_string(result.chosenNumber);
      return result;
    }
    if (move(t, l, key)) redraw(m, l, previous);
  }
}

}  // namespace

ChoiceResult chooseFromList(Module& m, ChoiceList& l) {
  ChoiceResult result = runChoice(m, l);
  hideCursor(m);  // shown after the prompt while the list waited
  return result;
}

}  // namespace q7
