/*
 * Runs the calculation module on one CalcState that outlives each menu choice, so the range, the
 * pickers' memory and the last field carry over from one choice to the next; a start with entry
 * mode 1 goes to the statistics before the menu is drawn.
 */
#include "calc/calc_module.h"

#include "calc/calc_state.h"
#include "calc/case_conversion.h"
#include "calc/field_calculation.h"
#include "calc/statistics.h"
#include "frame/kit.h"
#include "frame/program.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"

namespace q7 {

namespace {

constexpr int kStatisticsEntry = 1;

// The menu choice: 1 field calculations, 2 case conversion, 0 Esc.
int moduleMenu(Module& m) {
  HotLetterMenu menu;
  menu.screen.title = " F i e l d   C a l c u l a t i o n   S e l e c t i o n ";
  menu.column = 20;
  menu.entries = {
      {"Field Calculations using Formulas", 'F',
       "Update a field with a constant or a computed value"},
      {"Change Case of Character Fields", 'C', "Change the capitalization of fields"},
  };
  return chooseFromMenu(m, menu);
}

}  // namespace

void runCalcModule(Module& m) {
  CalcState state(m);
  if (state.entryMode == kStatisticsEntry) runStatistics(state);
  for (;;) {
    switch (moduleMenu(m)) {
      case 1: fieldCalculations(state); break;
      case 2: changeCase(state); break;
      // Esc gives 0 and leaves the module here; the loop has no other exit of its own.
      default: returnToMainMenu(m);
    }
  }
}

ModuleProgram calcModule() { return {"Q7CALC", hideCursor, runCalcModule}; }

}  // namespace q7
