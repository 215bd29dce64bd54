// Field calculations: the equation screen for the result field, then the range screen, then
// the run that stores the equation's value in the result field of every record of the range.
#pragma once

#include "calc/calc_state.h"

namespace q7 {

// Takes the equation for state.resultField. True when an equation of the field's type was
// accepted with F10 (kept in state.compiledCalculation); false after Esc.
bool equationScreen(CalcState& state);

// Stores the value of the compiled calculation in the result field of every record the
// walker hands out. A record whose evaluation fails shows the message and is left as it is.
void runCalculation(CalcState& state);

// The whole flow from the module menu: field selection, equation, range, run.
void fieldCalculations(CalcState& state);

}  // namespace q7
