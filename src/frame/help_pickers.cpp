/*
 * Draws a framed list straight into the console's cell buffer, lets the keys move through it and
 * returns the equation with the picked item inserted. Both pickers prepare entries and a window,
 * hand them to runListWindow and turn its zero-based result into text through insertAtCursor; a
 * negative result gives the text back unchanged. runListWindow copies the screen before it draws
 * and puts the copy back after a choice, Esc or the abort key. The caller's PickerMemory, counted
 * from 1, decides where the next list opens.
 */
#include "frame/help_pickers.h"

#include <algorithm>

#include "frame/error_trap.h"
#include "frame/kit.h"

namespace q7 {

namespace {

// The operators, then the functions in name order.
constexpr std::array<std::string_view, kFunctionHelpLines> kFunctionHelp = {
    "+        -- add/concatenate",
    "-        -- subtract/concat. & trim",
    "*        -- multiply",
    "/        -- divide",
    "$        -- found in; posn = pattern $ string",
    "=        -- equal to",
    "#        -- not-equal to",
    "<>       -- not-equal to",
    "<        -- less than",
    "<=       -- less than or equal to",
    ">        -- greater than",
    ">=       -- greater than or equal to",
    ".AND.    -- logical AND",
    ".OR.     -- logical OR",
    ".NOT.    -- logical NOT",
    "ABS(     -- absolute value; n=ABS(n)",
    "ASC(     -- ASCII value; n=ASC(c)",
    "AT(      -- posn of c1 in c2; n=AT(c1,c2)",
    "BOF()    -- True if at start; l=BOF()",
    "CDATE(   -- date in char YYYYMMDD format;  c=CDATE(d)",
    "CDOW(    -- weekday name; c=CDOW(d)",
    "CHR(     -- convert n to char; c=CHR(n)",
    "CMONTH(  -- month name;  c=CMONTH(d)",
    "CTOD(    -- date from char; d=CTOD(c)",
    "DATE(    -- current date; d=DATE()",
    "DAY(     -- day of month; n=DAY(d)",
    "DBF()    -- database name; c=DBF()",
    "DELETED() -- True if rec. deleted;  l=DELETED()",
    "DOW(     -- get day (Sunday=1); n=DOW(d)",
    "DTOC(    -- date to char;  c=DTOC(d)",
    "EOF()    -- True if last rec.; l=EOF()",
    "EXP(     -- exponential e ** x;  n=EXP(n)",
    "FIELD(   -- field name; c=FIELD(n)",
    "F_UPPER( -- capitalize 1st letter; c=F_UPPER(c)",
    "IF(      -- if l TRUE, a else b; x=IF(l,a,b)",
    "IIF(     -- if l TRUE, a else b; x=IIF(l,a,b)",
    "INT(     -- truncates; n=INT(n)",
    "INVERT(  -- reverse sort order; x=INVERT(x)",
    "ISALPHA( -- True if c alpha; l=ISALPHA(c)",
    "ISBLANK( -- True if c blank; l=ISBLANK(c)",
    "ISLOWER( -- True if c lower; l=ISLOWER(c)",
    "ISUPPER( -- True if c upper; l=ISUPPER(c)",
    "LEFT(    -- left n chars; c=LEFT(c,n)",
    "LEN(     -- len of char expr; n=LEN(c)",
    "LOG(     -- natural log (base e);  n=LOG(n)",
    "LOWER(   -- to lower case;  c=LOWER(c)",
    "LTRIM(   -- remove leading blanks; c=LTRIM(c)",
    "MAX(     -- max of n1,n2; n=MAX(n1,n2)",
    "MIN(     -- min of n1,n2; n=MIN(n1,n2)",
    "MOD(     -- int. remainder;  n=MOD(dividend,divisor)",
    "MONTH(   -- month; n=MONTH(d)",
    "RAND()   -- random number (0..1);  n=RAND()",
    "RECCOUNT() -- number of records; n=RECCOUNT()",
    "RECNO()  -- record number; n=RECNO()",
    "RECSIZE() -- record size; n=RECSIZE()",
    "REPLICATE(  -- duplicates char expr; c=REPLICATE(c,n)",
    "RIGHT(   -- rightmost n chars; c=RIGHT(c,n)",
    "ROUND(   -- rounds n;  n=ROUND(n,nm.places)",
    "RTRIM(   -- remove trailing blanks;  c=RTRIM(c)",
    "SPACE(   -- n spaces; c=SPACE(n)",
    "SQRT(    -- square root; n=SQRT(n)",
    "STR(     -- num. to char; c=STR(n[,len [,nm.places]])",
    "STUFF(   -- c1 <- c2; c=STUFF(c1,start,del_cnt,c2)",
    "SUBSTR(  -- substring; c=SUBSTR(c,start [,len])",
    "TIME(    -- current time; c=TIME()",
    "TRIM(    -- remove trailing blanks; c=TRIM(c)",
    "UPPER(   -- to upper case; c=UPPER(c)",
    "VAL(     -- char to num; n=VAL(c)",
    "WORD(    -- word n of c; c=WORD(c,n)",
    "W_UPPER( -- 1st of ea word to upper; c=W_UPPER(c)",
    "YEAR(    -- year; n=YEAR(d)",
    "ZBLANK(  -- num to char, blank if 0; c=ZBLANK(n)",
};

constexpr uint8_t kDoubleHorizontal = 205;
constexpr uint8_t kVertical = 179;
constexpr uint8_t kTopLeft = 218;
constexpr uint8_t kTopRight = 191;
constexpr uint8_t kBottomLeft = 192;
constexpr uint8_t kBottomRight = 217;

void putCell(Module& m, int row, int column, uint8_t ch, uint8_t attr) {
  // Cells outside the screen are dropped, so the drawing loops need no bounds checks of their own.
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  m.console->screen.at(row, column) = Cell{ch, attr};
}

uint8_t attrOf(ColourPair pair) { return attributeOf(pair.foreground, pair.background); }

// Also blanks the inside, so nothing of the screen below shows between the frame and the text
// area.
void drawFrame(Module& m, const ListWindow& w) {
  const uint8_t attr = attrOf(m.block.palette.normal);
  const int bottom = w.top + w.height - 1;
  const int right = w.left + w.width - 1;
  for (int c = w.left; c <= right; ++c) {
    putCell(m, w.top, c, kDoubleHorizontal, attr);
    putCell(m, bottom, c, kDoubleHorizontal, attr);
  }
  for (int r = w.top + 1; r < bottom; ++r) {
    putCell(m, r, w.left, kVertical, attr);
    for (int c = w.left + 1; c < right; ++c) putCell(m, r, c, ' ', attr);
    putCell(m, r, right, kVertical, attr);
  }
  // The corners go last because the horizontal loop has already filled these four cells with the
  // line character.
  putCell(m, w.top, w.left, kTopLeft, attr);
  putCell(m, w.top, right, kTopRight, attr);
  putCell(m, bottom, w.left, kBottomLeft, attr);
  putCell(m, bottom, right, kBottomRight, attr);
}

// Repaints each visible row in full on every call, so a moved highlight or a scrolled list leaves
// no remains of the previous state.
void drawEntries(Module& m, const ListWindow& w, const std::vector<std::string>& entries, int first,
                 int current) {
  const int visible = w.height - 2;
  // Half the spare width goes to the left of the text: a window at column 30, 18 wide with 14
  // cells of text, starts its text in column 32.
  const int textColumn = w.left + (w.width - w.textWidth) / 2;
  for (int i = 0; i < visible; ++i) {
    // Rows below the last entry get an empty text and come out blank; they are never highlighted,
    // because current stays below the number of entries.
    const int entry = first + i;
    const std::string text = entry < static_cast<int>(entries.size()) ? entries[entry] : "";
    const uint8_t attr =
        attrOf(entry == current ? m.block.palette.highlight : m.block.palette.normal);
    // Short entries are padded with blanks and long ones cut at textWidth, so the highlight bar
    // has the same length on every row.
    for (int c = 0; c < w.textWidth; ++c)
      putCell(m, w.top + 1 + i, textColumn + c,
              c < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[c]) : ' ', attr);
  }
}

}  // namespace

const std::array<std::string_view, kFunctionHelpLines>& functionHelpList() { return kFunctionHelp; }

// The order of the checks matters, as each size is tested against a corner that is already
// corrected. A left of 0 with width 60 first becomes left 30, then ends at column 89, past 80, and
// so falls back to width 20.
ListWindow correctedWindow(ListWindow w) {
  if (w.left <= 0 || w.left > 75) w.left = 30;
  if (w.top <= 0 || w.top > 20) w.top = 3;
  if (w.width <= 0 || w.left + w.width - 1 > kScreenColumns) {
    w.left = 30;
    w.width = 20;
  }
  if (w.height <= 0 || w.top + w.height - 1 > kScreenRows) {
    w.top = 3;
    w.height = 15;
  }
  // Keeps the text off the two side lines. The inner max holds the upper bound at 0 or more for a
  // width of 1, since std::clamp needs ordered bounds.
  w.textWidth = std::clamp(w.textWidth, 0, std::max(w.width - 2, 0));
  return w;
}

// Returns -1 for an empty list or a window without room inside its frame, before anything is drawn
// or read, as well as after Esc. The abort key does not return to the caller at all.
int runListWindow(Module& m, ListWindow window, const std::vector<std::string>& entries,
                  int start) {
  const ListWindow w = correctedWindow(window);
  const int count = static_cast<int>(entries.size());
  const int visible = w.height - 2;
  if (count == 0 || visible <= 0) return -1;
  // The copy takes in the cursor fields along with the cells, so putting it back also undoes
  // hideCursor.
  const ScreenBuffer saved = m.console->screen;
  const KeyTable& t = m.block.keyTable;
  int current = std::clamp(start, 0, count - 1);
  // When the start lies beyond the first page it opens on the bottom row: entry 20 with 13 visible
  // rows gives first 8.
  int first = std::max(0, current - visible + 1);
  int chosen = -1;
  hideCursor(m);
  drawFrame(m, w);
  for (;;) {
    // Scrolls by the least amount that keeps current in view. With 13 rows and first 0, moving
    // from entry 12 to 13 makes first 1; moving above first pulls it up to current. As visible is
    // at least 1, the lower bound cannot pass the upper.
    first = std::clamp(first, std::max(0, current - visible + 1), current);
    drawEntries(m, w, entries, first, current);
    const Key key = readKey(m);
    // The screen must be put back before the call, because abortToMainMenu does not return.
    if (isAbortKey(m, key)) {
      m.console->screen = saved;
      abortToMainMenu(m);
    }
    if (key == keys::kEnter || matchesRole(key, t.function[10])) {
      chosen = current;
      break;
    }
    if (key == keys::kEsc) break;
    if (matchesRole(key, t.up) || matchesRole(key, t.previousField))
      current = std::max(current - 1, 0);
    if (matchesRole(key, t.down) || matchesRole(key, t.nextField) || key == keys::kSpace)
      current = std::min(current + 1, count - 1);
    // Paging moves by one windowful and stops at the ends without wrapping: with 72 entries and 13
    // rows, PgDn from entry 65 lands on 71.
    if (matchesRole(key, t.pgUp)) current = std::max(current - visible, 0);
    if (matchesRole(key, t.pgDn)) current = std::min(current + visible, count - 1);
    if (matchesRole(key, t.home)) current = 0;
    if (matchesRole(key, t.end)) current = count - 1;
  }
  m.console->screen = saved;
  return chosen;
}

PickedItem insertAtCursor(std::string_view text, int position, std::string_view item) {
  const int end = static_cast<int>(text.size());
  // A position out of range is pulled to the nearest end, so the cuts below stay inside the text
  // and no padding is added.
  const int at = std::clamp(position, 0, end);
  PickedItem picked;
  picked.text = std::string(text.substr(0, at)) + std::string(item) + std::string(text.substr(at));
  // Counts from the clamped place, leaving the cursor just behind the item: "NAME" inserted at 5
  // gives 9.
  picked.position = at + static_cast<int>(item.size());
  return picked;
}

// The list counts fields from 0, while fieldNames, fieldTypes, the memory and fieldNumber count
// from 1; hence the chosen + 1 throughout.
PickedItem pickFieldName(Module& m, PickerMemory& memory, std::string_view text, int position) {
  const int fields = std::clamp(m.block.fieldCount, 0, kMaxFields);
  PickedItem unchanged{std::string(text), position, 0};
  if (fields == 0) return unchanged;
  std::vector<std::string> entries;
  for (int i = 1; i <= fields; ++i) {
    std::string name = trimRight(m.block.fieldNames[i]);
    // Pads to 10 so that the commas and type letters line up; a longer name is kept whole.
    name.resize(std::max<std::size_t>(name.size(), 10), ' ');
    entries.push_back(name + "," + static_cast<char>(m.block.fieldTypes[i]));
  }
  // The box shrinks to fit short lists, two rows being the frame: 5 fields give height 7, and from
  // 13 fields on it stays at 15 and scrolls.
  ListWindow w{3, 30, fields < 13 ? fields + 2 : 15, 18, 14};
  // The entry after the last one chosen, the first again after the last field.
  const int start = memory.lastField < fields ? memory.lastField : 0;
  const int chosen = runListWindow(m, w, entries, start);
  if (chosen < 0) return unchanged;
  // This 1-based number is also the 0-based index of the following field: after field 3 the list
  // opens on index 3, which is field 4.
  memory.lastField = chosen + 1;
  // Inserts the name from the block and not the list entry, which carries padding and the type
  // letter.
  PickedItem picked = insertAtCursor(text, position, trimRight(m.block.fieldNames[chosen + 1]));
  picked.fieldNumber = chosen + 1;
  return picked;
}

PickedItem pickFunction(Module& m, PickerMemory& memory, std::string_view text, int position) {
  const std::vector<std::string> entries(kFunctionHelp.begin(), kFunctionHelp.end());
  ListWindow w{3, 15, 15, 60, 56};
  // Unlike the field list, this one opens on the function chosen last; before a first choice 0 - 1
  // is raised to 0.
  const int start = std::max(memory.lastFunction - 1, 0);
  const int chosen = runListWindow(m, w, entries, start);
  if (chosen < 0) return {std::string(text), position, 0};
  memory.lastFunction = chosen + 1;
  const std::string_view line = kFunctionHelp[chosen];
  // Only the part before the first blank goes in, so "LEFT(    -- left n chars; ..." inserts
  // "LEFT(" and the cursor stands ready for the arguments.
  return insertAtCursor(text, position, line.substr(0, line.find(' ')));
}

}  // namespace q7
