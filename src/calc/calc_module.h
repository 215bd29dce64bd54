// The field calculations and statistics module: its menu (field calculations, case
// conversion), or the statistics at once when the main menu started it with startOption 1.
#pragma once

#include "frame/module.h"
#include "frame/program.h"

namespace q7 {

// The module's body once the module has started; leaves for the main menu.
void runCalcModule(Module& m);

// The module as its program runs it: Q7CALC, which hides the cursor before its menu.
ModuleProgram calcModule();

}  // namespace q7
