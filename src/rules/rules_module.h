// The field rules module: the rules menu ("D a t a b a s e   R u l e s") with Create/Edit
// Rules, Re-Evaluate Rules and Erase Rules; Esc returns to the main menu.
#pragma once

#include "frame/module.h"
#include "frame/program.h"

namespace q7 {

void runRulesModule(Module& m);
ModuleProgram rulesModule();

}  // namespace q7
