/*
 * Runs the module's menu loop on one CalcState that lasts for the whole stay, so the range mode
 * and other choices carry over between tasks. The statistics run first when the start option asks
 * for them. After that each menu choice goes to field calculations or case conversion, and the
 * menu comes up again when they return.
 */
#include "calc/calc_module.h"

#include "calc/calc_state.h"
#include "calc/case_conversion.h"
#include "calc/field_calculation.h"
#include "calc/statistics.h"
#include "frame/choice_list.h"
#include "frame/kit.h"
#include "frame/program.h"
#include "frame/startup.h"

namespace q7 {

namespace {

constexpr int kStatisticsEntry = 1;
constexpr std::string_view kCalculationItem = "Field Calculations using Formulas";
constexpr std::string_view kCaseItem = "Change Case of Character Fields";

// The menu choice: 1 field calculations, 2 case conversion, 0 Esc.
int moduleMenu(Module& m) {
  clearScreen(m);
  showTitle(m, " F i e l d   C a l c u l a t i o n   S e l e c t i o n ");
  showRuleLine(m);
  // Drawn with their hot letters, as the choice list draws an entry the bar has left.
  setPosition(m, 6, 20);
  writeHotText(m, kCalculationItem);
  setPosition(m, 8, 20);
  writeHotText(m, kCaseItem);
  ChoiceList list;
  list.itemCount = 2;
  // First row 6 and step 2 must match the rows 6 and 8 where the items were drawn above.
  list.firstRow = 6;
  list.rowStep = 2;
  list.firstColumn = 20;
  // The first item is the longer one, 33 characters against 31, so the bar covers either.
  list.barWidth = static_cast<int>(kCalculationItem.size());
  list.hotLetters = "FC";
  list.itemHelp = {"Update a field with a constant or a computed value",
                   "Change the capitalization of fields"};
  list.options = choice::kHotLetters | choice::kBarWidth;
  return chooseFromList(m, list).chosenNumber;
}

}  // namespace

void runCalcModule(Module& m) {
  CalcState state(m);
  if (state.entryMode == kStatisticsEntry) runStatistics(state);
  for (;;) {
    switch (moduleMenu(m)) {
      case 1: fieldCalculations(state); break;
      case 2: changeCase(state); break;
      // The loop has no break or return of its own; this call is the way out.
      default: returnToMainMenu(m);
    }
  }
}

ModuleProgram calcModule() { return {"Q7CALC", hideCursor, runCalcModule}; }

}  // namespace q7
