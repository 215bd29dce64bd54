// The record editing module: the browse of the records, and the record form that edits,
// adds and saves them under the field rules.
#pragma once

#include "frame/module.h"
#include "frame/program.h"

namespace q7 {

// The module's body once the module has started; leaves for the main menu.
void runEditModule(Module& m);

// The module as its program runs it: Q7EDIT.
ModuleProgram editModule();

}  // namespace q7
