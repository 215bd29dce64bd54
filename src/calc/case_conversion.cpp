/*
 * Converts the letter case of marked character fields in a range of records. changeCase takes the
 * choices in the order conversion, fields, range, and a cancelled screen leads back to the one
 * before it. The chosen fields travel as state.marks, which the field menu sets and the run reads.
 * The range screen leaves state.walker begun, so what follows must either run the records or leave
 * the walk.
 */
#include "calc/case_conversion.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "calc/case_text.h"
#include "calc/field_menu.h"
#include "frame/kit.h"
#include "frame/protected_indexes.h"
#include "frame/screen_layout.h"
#include "select/range_screen.h"
#include "select/record_run.h"
#include "select/walker.h"

namespace q7 {

namespace {

constexpr int kCountColumn = 20;  // after "Records Converted: "

// The conversion chosen, 1 to 6, or 0.
int conversionMenu(Module& m) {
  HotLetterMenu menu;
  menu.screen.title = "C h a r a c t e r   C a s e   C o n v e r s i o n   M e n u";
  menu.entries = {
      {"Uppercase Conversion", 'U', "Convert all characters to uppercase"},
      {"Lowercase Conversion", 'L', "Convert all characters to lowercase"},
      {"First Character Conversion", 'F', "Convert the first character to uppercase"},
      {"Word Conversion", 'W', "Convert the first character of each word to uppercase"},
      {"X Lower & First", 'X', "Convert to lowercase, then convert first character to uppercase"},
      {"Z Lower & Word", 'Z',
       "Convert to lowercase, then convert the first of each word to uppercase"},
  };
  return chooseFromMenu(m, menu);
}

bool anyMarked(const CalcState& state) {
  for (int k = 1; k <= state.m.block.fieldCount; ++k)
    if (state.marks[static_cast<std::size_t>(k)]) return true;
  return false;
}

std::vector<int> markedFields(const CalcState& state) {
  std::vector<int> fields;
  for (int k = 1; k <= state.m.block.fieldCount; ++k)
    if (state.marks[static_cast<std::size_t>(k)]) fields.push_back(k);
  return fields;
}

}  // namespace

void runCaseConversion(CalcState& state, int conversion) {
  Module& m = state.m;
  clearScreen(m);
  showTitle(m, "C o n v e r s i o n   i n   P r o g r e s s");
  showRuleLine(m);
  setPosition(m, 6, 1);
  writeText(m, "Records Converted: ");
  RecordRun run{state.range, state.walker, state.context.record, 6, kCountColumn};
  runRecords(m, run, [&](RecordRun& r) {
    std::string& image = r.walker.image;
    for (int k = 1; k <= m.block.fieldCount; ++k) {
      if (!state.marks[static_cast<std::size_t>(k)]) continue;
      const std::size_t offset = static_cast<std::size_t>(state.fieldOffsets[k]);
      const std::size_t width = static_cast<std::size_t>(m.block.fieldWidths[k]);
      // convertCase returns a string of its own before replace touches the image, so the view into
      // the image is still valid while it is read. The new text has the field's width, which keeps
      // the offsets of the later fields right: with widths 10 and 5, field 2 must still start at
      // 10.
      image.replace(offset, width,
                    convertCase(std::string_view(image).substr(offset, width), conversion));
    }
    return RecordStep::changed;
  });
}

void changeCase(CalcState& state) {
  for (;;) {
    // Marks last for one choice of conversion: they survive a cancelled range screen but not a
    // return to this menu.
    state.marks.fill(false);
    const int conversion = conversionMenu(state.m);
    if (conversion == 0) return;
    for (;;) {
      if (fieldSelectionMenu(state, FieldMenuMode::caseConversion) == 0) break;
      // F10 ends the field menu even with nothing marked, so the menu is simply shown again.
      if (!anyMarked(state)) continue;
      if (showRangeScreen(state.m, "F i e l d   C a l c u l a t i o n s :", state.range,
                          state.walker, state.context)) {
        if (refusedForProtectedIndex(state.m, markedFields(state))) {
          leaveWalk(state.walker);  // the range screen began it
        } else {
          runCaseConversion(state, conversion);
        }
        return;
      }
    }
  }
}

}  // namespace q7
