/*
 * Computes a value for each record of a range and stores it in one result field. The field menu
 * sets state.resultField, the equation screen leaves the compiled code in
 * state.compiledCalculation, and the range screen begins the walk that runCalculation then goes
 * through. Cancelling a screen steps back to the one before it. A record is changed only when both
 * the evaluation and the conversion to field text succeed.
 */
#include "calc/field_calculation.h"

#include "calc/field_menu.h"
#include "format/field_text.h"
#include "frame/equation_entry.h"
#include "frame/error_display.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/protected_indexes.h"
#include "frame/screen_layout.h"
#include "select/range_screen.h"
#include "select/record_run.h"
#include "select/walker.h"

namespace q7 {

namespace {

constexpr int kEquationRow = 6;
constexpr int kMaxEquation = 254;
constexpr int kCountColumn = 22;  // after "Records Calculated :" and a blank

void drawEquationScreen(CalcState& state) {
  Module& m = state.m;
  drawScreen(
      m,
      {"F i e l d   C a l c u l a t i o n   E q u a t i o n",
       {{kEquationRow, 1, m.block.fieldNames[static_cast<std::size_t>(state.resultField)] + " = "}},
       {{"F10", "Continue    "}, {"F1", "fieldnames    "}, {"F2", "Functions"}}});
}

}  // namespace

bool equationScreen(CalcState& state) {
  Module& m = state.m;
  const KeyTable& t = m.block.keyTable;
  drawEquationScreen(state);
  // The entry begins right after the name and " = ", which start in column 1: for a name of 6
  // characters the name takes columns 1 to 6, the sign 7 to 9, and the entry starts at 1 + 6 + 3 =
  // 10.
  const int column =
      1 + static_cast<int>(m.block.fieldNames[static_cast<std::size_t>(state.resultField)].size()) +
      3;
  const char fieldType =
      static_cast<char>(m.block.fieldTypes[static_cast<std::size_t>(state.resultField)]);
  EquationEntry entry{kEquationRow, column, kMaxEquation, {}, 0};
  for (;;) {
    const Key key = editEquation(m, state.pickers, entry);
    // After a message the same edit goes on: typing never replaces the equation.
    entry.start = EntryStart::continuing;
    const std::string& text = entry.text;
    if (key == keys::kEsc) return false;
    if (key == t.function[10]) {
      const CompiledEquation compiled = compileEquation(text, state.context.tables);
      // Errors from 2 up have a message to show; an error below that, or a result type other than
      // the field's, gets only a beep. In both cases the loop goes on with the text still in
      // entry.
      if (compiled.error >= 2) {
        showParseError(m, compiled.error);
        continue;
      }
      if (compiled.error != 0 || compiled.type != fieldType) {
        beep(m);
        continue;
      }
      state.compiledCalculation = compiled.code;
      return true;
    }
    // Reached by keys other than Esc and F10 that end the edit; it takes away an earlier error
    // message before the edit goes on.
    clearMessageRow(m, 24);
  }
}

void runCalculation(CalcState& state) {
  Module& m = state.m;
  clearScreen(m);
  showTitle(m, "C a l c u l a t i o n   i n   P r o g r e s s");
  showRuleLine(m);
  setPosition(m, 6, 1);
  writeText(m, "Records Calculated :");
  const std::size_t field = static_cast<std::size_t>(state.resultField);
  const char type = static_cast<char>(m.block.fieldTypes[field]);
  const int width = m.block.fieldWidths[field];
  const int decimals = m.block.fieldDecimals[field];
  const std::size_t offset = static_cast<std::size_t>(state.fieldOffsets[field]);
  EvalResult result;
  RecordRun run{state.range, state.walker, state.context.record, 6, kCountColumn};
  runRecords(m, run, [&](RecordRun& r) {
    evaluateEquation(state.compiledCalculation, state.context, result);
    if (result.error != 0) {
      showEvalError(m, result.error);
      return RecordStep::kept;
    }
    // A date the field cannot hold is an overflow of the value: shown as the other failed
    // values are, and the record is left as it was.
    const std::optional<std::string> text = fieldTextOf(result, type, width, decimals);
    if (!text) {
      showEvalError(m, kEvalOverflow);
      return RecordStep::kept;
    }
    // The replacement covers exactly the field's width, so the text must have that length too, or
    // the fields behind it would shift in the image.
    r.walker.image.replace(offset, static_cast<std::size_t>(width), *text);
    return RecordStep::changed;
  });
}

void fieldCalculations(CalcState& state) {
  for (;;) {
    if (fieldSelectionMenu(state, FieldMenuMode::resultField) == 0) return;
    for (;;) {
      // Esc in the equation goes back to the field menu, while a cancelled range screen stays in
      // this loop and asks for the equation again.
      if (!equationScreen(state)) break;
      if (showRangeScreen(state.m, "F i e l d   C a l c u l a t i o n s :", state.range,
                          state.walker, state.context)) {
        if (refusedForProtectedIndex(state.m, {state.resultField})) {
          leaveWalk(state.walker);  // the range screen began it
        } else {
          runCalculation(state);
        }
        return;
      }
    }
  }
}

}  // namespace q7
