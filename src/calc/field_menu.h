// The field selection menu of the calculation and case conversion: the fields 20 to a page,
// picked with the choice list or by typing a name.
#pragma once

#include "calc/calc_state.h"

namespace q7 {

enum class FieldMenuMode { resultField, caseConversion };

// Result-field mode: the field picked (also state.resultField), 0 when cancelled with Esc.
// Case-conversion mode: the marks are toggled in state.marks; 1 when ended with F10, 0 when
// cancelled (Esc, or a database without C fields).
int fieldSelectionMenu(CalcState& state, FieldMenuMode mode);

}  // namespace q7
