// The lookup table editor (F5 in the field list): the table of a user-entered character field
// with its choice column and up to five more columns of other fields, at most 148 rows, 20
// rows on screen. Cells are edited in place; F1 adds a column, F2 removes one, F3 inserts a
// row, F4 moves one, F5 deletes one, F10 stores the table into the field's rule, and Esc
// (confirmed) leaves the rule as it was.
#pragma once

#include "rules/rules_state.h"

namespace q7 {

void editLookup(RulesState& state, int field);

}  // namespace q7
