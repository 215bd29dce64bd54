// The form printing module: it lives for one run. Choose a form (a form file of the
// database, or the default form), the range and the destination, print, and go back to the
// main menu with the primary index put back as it was when the module started.
#pragma once

#include "frame/module.h"
#include "frame/program.h"

namespace q7 {

// The module's body once the module has started; leaves for the main menu.
void runFormsModule(Module& m);

// The module as its program runs it: Q7FORMP.
ModuleProgram formsModule();

}  // namespace q7
