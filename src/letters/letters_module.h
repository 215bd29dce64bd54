// The form letter module: it notes the date and time for the letters' system codes when it
// starts, then runs the one letter run (letter_run.h) and returns to the main menu.
#pragma once

#include "frame/program.h"

namespace q7 {

// Q7LETTRP: its parse errors fall back to "Unknown parsing error".
ModuleProgram lettersModule();

}  // namespace q7
