/*
 * Shows a table's fields as a scrolling list above the rule form of the current field, and runs
 * the key loop for both. The position lives in RulesState as firstField, the field in the top row,
 * and cursorRow, the highlighted row below it. The move functions change only these two; the loop
 * compares them with their earlier values and repaints when they differ. Enter and F5 hand control
 * to an editor, after which everything is drawn afresh. F10 leaves once the rules are saved, Esc
 * without saving.
 */
#include "rules/field_list.h"

#include <algorithm>

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "rules/lookup_editor.h"
#include "rules/rule_form.h"
#include "rules/rules_store.h"
#include "rules/save_retry.h"

namespace q7 {

namespace {

constexpr int kWindowRows = 6;
constexpr int kFirstRow = 3;
constexpr char kDoubleLine = static_cast<char>(205);

// Columns and widths of the parts of a list row, the highlighted cells of the current one.
constexpr int kNumberColumn = 3;
constexpr int kNameColumn = 13;
constexpr int kTypeColumn = 28;
constexpr int kRuleColumn = 38;
struct Highlight {
  int column;
  int width;
};
constexpr Highlight kHighlights[] = {
    {kNumberColumn, 4}, {kNameColumn, 10}, {kTypeColumn, 8}, {kRuleColumn, 8}};

int windowRows(const RulesState& state) { return std::min(kWindowRows, state.fieldCount()); }

std::string padded(std::string text, std::size_t width) {
  // Taking the larger size means that text is padded but not cut: a name longer than width keeps
  // its full length.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

void drawRow(RulesState& state, int row) {
  Module& m = state.m;
  const int screenRow = kFirstRow + row;
  useNormal(m);
  setPosition(m, screenRow, 1);
  clearLine(m);
  const int field = state.firstField + row;
  // The row was cleared above, so rows past the last field stay blank: with 3 fields, rows 3 to 5
  // of the window are empty.
  if (row >= windowRows(state) || field > state.fieldCount()) return;
  writeTextAt(m, screenRow, kNumberColumn, std::to_string(field) + "  ");
  writeTextAt(m, screenRow, kNameColumn, padded(state.nameOf(field), 11));
  writeTextAt(
      m, screenRow, kTypeColumn,
      std::string(1, state.typeOf(field)) + ":" + std::to_string(state.widthOf(field)) + "  ");
  writeTextAt(m, screenRow, kRuleColumn, isCalculated(state.rule(field)) ? "Calc" : "User");
  if (row != state.cursorRow) return;
  useHighlight(m);
  // Attributes are set after the text is written, and only on the listed cells, so the gaps
  // between columns keep the normal look.
  for (const Highlight& h : kHighlights) {
    setPosition(m, screenRow, h.column);
    setAttributes(m, h.width);
  }
  useNormal(m);
}

void moveUp(RulesState& state) {
  if (state.currentField() <= 1) return;
  // The highlight moves first; the list scrolls only once the highlight is at the window's edge.
  // moveDown mirrors this at the bottom.
  if (state.cursorRow > 0)
    --state.cursorRow;
  else
    --state.firstField;
}

void moveDown(RulesState& state) {
  if (state.currentField() >= state.fieldCount()) return;
  if (state.cursorRow < windowRows(state) - 1)
    ++state.cursorRow;
  else
    ++state.firstField;
}

void pageUp(RulesState& state) {
  if (state.currentField() <= 1) return;
  // From firstField 4 with six rows, 4 - 6 = -2 is raised to 1.
  state.firstField = std::max(1, state.firstField - windowRows(state));
  state.cursorRow = 0;
}

void pageDown(RulesState& state) {
  if (state.fieldCount() <= 5) return;
  // The 5 is kWindowRows - 1, so the last page stays full: with 20 fields and firstField 13, the
  // smaller of 19 and 15 is taken and fields 15 to 20 show. Change it together with kWindowRows.
  state.firstField =
      std::max(1, std::min(state.firstField + windowRows(state), state.fieldCount() - 5));
  state.cursorRow = 0;
}

}  // namespace

// Both the key line and the F5 branch ask this, so the key is shown just when it works.
bool lookupOffered(RulesState& state, int field) {
  const FieldRule& r = state.rule(field);
  return field >= 1 && field <= state.fieldCount() && !isCalculated(r) && r.lookupKind != 0;
}

void drawFieldListKeys(RulesState& state) {
  Module& m = state.m;
  setPosition(m, 25, 1);
  useNormal(m);
  // Clearing the line first removes an F5 label left from a field that offered lookups.
  clearLine(m);
  showKey(m, "Enter", "Edit    ");
  showKey(m, "F10", "Save    ");
  if (lookupOffered(state, state.currentField())) {
    setPosition(m, 25, 25);
    showKey(m, "F5", "Create/Edit Lookups");
  }
  useNormal(m);
}

void drawFieldList(RulesState& state) {
  Module& m = state.m;
  clearScreen(m);
  hideCursor(m);
  showTitle(m, "F i e l d   R u l e s");
  writeTextAt(m, 2, 3, "Num       Fieldname      Type      Rule ");
  for (int row = 0; row < kWindowRows; ++row) drawRow(state, row);
  writeTextAt(m, 9, 1, std::string(80, kDoubleLine));
  showRuleLine(m);
  drawRuleForm(state, state.currentField());
  drawFieldListKeys(state);
}

void editFieldRules(RulesState& state) {
  Module& m = state.m;
  const KeyTable& t = m.block.keyTable;
  // The rules are loaded before anything is drawn, since the rows and the form read them.
  loadRules(state);
  state.firstField = 1;
  state.cursorRow = 0;
  drawFieldList(state);
  for (;;) {
    const Key key = readKey(m);
    const int before = state.currentField();
    const int firstBefore = state.firstField;
    if (key == t.up) {
      moveUp(state);
    } else if (key == t.down) {
      moveDown(state);
    } else if (key == t.pgUp) {
      pageUp(state);
    } else if (key == t.pgDn) {
      pageDown(state);
    } else if (key == keys::kEnter && state.fieldCount() > 0) {
      editRuleForm(state, state.currentField());
      drawFieldList(state);
      continue;
    } else if (key == t.function[5] && lookupOffered(state, state.currentField())) {
      editLookup(state, state.currentField());
      drawFieldList(state);
      continue;
    } else if (key == t.function[10]) {
      // When the save does not succeed, the list is redrawn and the edits stay open for another
      // try.
      if (saveRulesWithRetry(state)) return;
      drawFieldList(state);
      continue;
    } else if (key == keys::kEsc) {
      return;
    } else if (isAbortKey(m, key)) {
      abortToMainMenu(m);
    }
    // Both values are needed: with 20 fields, PgDn from firstField 13 and cursorRow 2 gives 15 and
    // 0, so the current field is still 15 although the list has scrolled. Keys that moved nothing
    // cause no repaint.
    if (state.currentField() == before && state.firstField == firstBefore) continue;
    for (int row = 0; row < kWindowRows; ++row) drawRow(state, row);
    drawRuleForm(state, state.currentField());
    drawFieldListKeys(state);
  }
}

}  // namespace q7
