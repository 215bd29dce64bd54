// The order the browse shows the records in: the search list when one is selected, else
// the primary index, else record number order; and F7, which finds a record in it.
#pragma once

#include "edit/edit_state.h"

namespace q7 {

// The order of the block's selection, the bar kept on the record it was on.
void takeOrder(EditState& state);
// F7: asks on row 24 for a key of the primary index (a partial text of a character key
// finds the first key that starts with it) or, in record number and search list order, a
// record number, and puts the bar on the record found.
void findRecord(EditState& state);

}  // namespace q7
