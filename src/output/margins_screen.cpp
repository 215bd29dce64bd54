/*
 * Lets the user edit the four page layout values in a loop and writes each accepted entry straight
 * into the caller's PageLayout. showMarginsScreen sets start values, edits one field at a time,
 * and passes the entry through wholeNumber, inRange and takeValue before it acts on the key that
 * ended the edit. The kFields table ties each field to its row, texts, width and PageLayout
 * member, so drawing and storing share one description.
 */
#include "output/margins_screen.h"

#include <string>

#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

constexpr int kValueColumn = 38;
// The marking ends at the colon; the blank after it is column 37 and the value starts in column
// 38.
constexpr int kPromptWidth = 36;

// Indexes kFields, so both must keep the same order; kFieldCount stays last to give the number of
// fields.
enum Field { kTop, kBottom, kLeft, kColumns, kFieldCount };

struct MarginField {
  int row;
  const char* prompt;
  const char* help;
  int width;
  // The member this entry edits, so that one piece of code can read and store every field.
  int PageLayout::*value;
};

constexpr MarginField kFields[kFieldCount] = {
    {6, "Number of lines for top margin     : ",
     "Enter the number of lines to skip before starting each page", 2, &PageLayout::topMargin},
    {8, "Number of lines for bottom margin  : ",
     "Enter the number of lines leave at bottom of each page", 2, &PageLayout::bottomMargin},
    {10, "Number of columns for left margin  : ",
     "Enter the number of columns to skip before starting each line", 2, &PageLayout::leftMargin},
    {12, "Total number of columns to print   : ",
     "Enter the number of columns to print for each line", 3, &PageLayout::columns},
};

// The whole number at the start of an entry (after blanks, with a sign); no digits give 0.
int wholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int value = 0;
  // The limit on value stops reading after six digits at most, long before an int could overflow.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

ScreenText valueText(const PageLayout& layout, int field) {
  const MarginField& f = kFields[field];
  std::string text = std::to_string(layout.*f.value);
  // Blanks clear the leftover digits when a value gets shorter, as from 12 to 6.
  text.resize(f.width, ' ');
  return {f.row, kValueColumn, text, TextRole::value};
}

void showValue(Module& m, const PageLayout& layout, int field) {
  drawTexts(m, {valueText(layout, field)});
}

void drawMarginsScreen(Module& m, const PageLayout& layout) {
  ScreenLayout screen{"P r i n t e r   M a r g i n s", {}, {{"F10", "Continue"}}};
  for (int field = 0; field < kFieldCount; ++field) {
    screen.texts.push_back({kFields[field].row, 1, kFields[field].prompt});
    screen.texts.push_back(valueText(layout, field));
  }
  drawScreen(m, screen);
}

// The help text of the entry is shown whatever the help-line switch says.
void showFieldHelp(Module& m, const char* help) {
  clearMessageRow(m, 24);
  writeHelp(m, help);
  useNormal(m);
}

bool inRange(int field, int value) {
  // No upper limit here; the entry's width of 3 holds it to 999.
  if (field == kColumns) return value >= 10;
  return value >= 0 && value <= 99;
}

// Takes an entered value under the page rules; a conflicting margin beeps and puts the
// defaults in its place.
void takeValue(Module& m, PageLayout& layout, int field, int value) {
  const int lines = layout.pageLines;
  if (field == kTop) {
    // With pageLines 60 an entry of 70 fails: bottom becomes 0 and top 6. A pageLines of 0
    // switches the check off.
    if (lines == 0 || lines > value) {
      layout.topMargin = value;
      return;
    }
    beep(m);
    layout.bottomMargin = 0;
    layout.topMargin = lines < 6 ? 0 : 6;
  } else if (field == kBottom) {
    // At least one line must remain between the margins: with pageLines 60 and top 6, a bottom of
    // 53 is taken and 54 is refused.
    if (lines == 0 || lines - layout.topMargin > value) {
      layout.bottomMargin = value;
      return;
    }
    beep(m);
    // With pageLines 10 and top 6 the default 6 would not fit either (12 >= 10), so bottom becomes
    // 0.
    layout.bottomMargin = 6 + layout.topMargin >= lines ? 0 : 6;
  } else {
    layout.*kFields[field].value = value;
  }
}

}  // namespace

bool showMarginsScreen(Module& m, PageLayout& layout) {
  // Each call starts afresh; margins left in layout by an earlier call are overwritten.
  layout.leftMargin = m.block.printer.defaultLeftMargin;
  layout.topMargin = 6;
  layout.bottomMargin = 6;
  // A left margin of 0 gives 72 columns; one of 70 would leave 2, so 10 is used, the least inRange
  // accepts.
  layout.columns = 72 - layout.leftMargin < 10 ? 10 : 72 - layout.leftMargin;
  drawMarginsScreen(m, layout);
  const KeyTable& t = m.block.keyTable;
  int field = kTop;
  for (;;) {
    const MarginField& f = kFields[field];
    markPrompt(m, f.row, kPromptWidth, true);
    showFieldHelp(m, f.help);
    setPosition(m, f.row, kValueColumn);
    const FieldEdit edit = editField(m, std::to_string(layout.*f.value), f.width);
    markPrompt(m, f.row, kPromptWidth, false);
    if (!edit.text.empty()) {
      const int value = wholeNumber(edit.text);
      if (!inRange(field, value)) {
        beep(m);
        showValue(m, layout, field);
        // Skips the key handling below, so neither F10 nor Esc leaves the screen on an entry out
        // of range.
        continue;
      }
      takeValue(m, layout, field, value);
    }
    // Both are redrawn because a refused top margin changes the bottom margin as well.
    showValue(m, layout, kTop);
    showValue(m, layout, kBottom);
    showValue(m, layout, field);
    const Key key = edit.key;
    // Tested after the value is stored, so F10 also accepts the entry just typed.
    if (matchesRole(key, t.function[10])) return true;
    if (key == keys::kEsc) return false;
    if (matchesRole(key, t.up) || matchesRole(key, t.previousField)) {
      // Adding kFieldCount - 1 steps back without a negative number: from 0 to 3.
      field = (field + kFieldCount - 1) % kFieldCount;
    } else if (matchesRole(key, t.down) || matchesRole(key, t.nextField) || key == keys::kEnter) {
      field = (field + 1) % kFieldCount;
    }
  }
}

}  // namespace q7
