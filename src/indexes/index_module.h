// The index manager: its menu (primary index, create, erase, update, select, de-select) over
// the index list of the hand-over block.
#pragma once

#include "frame/module.h"
#include "frame/program.h"

namespace q7 {

// The module's body once the module has started; leaves for the main menu.
void runIndexModule(Module& m);

// The module as its program runs it: Q7INDEX, which hides the cursor before its menu.
ModuleProgram indexModule();

}  // namespace q7
