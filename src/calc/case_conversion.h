// Character case conversion: one of six conversions applied to the marked C fields of every
// record of a range.
#pragma once

#include "calc/calc_state.h"

namespace q7 {

// The conversion menu, field selection, range screen and run; returns to the module menu.
void changeCase(CalcState& state);

// The run: every record the walker hands out is written, its marked fields converted.
void runCaseConversion(CalcState& state, int conversion);

}  // namespace q7
