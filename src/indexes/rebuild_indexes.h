// Update Indexes: every index of the list, or one (whose equation, duplicates rule and case
// sensitivity may first be changed), deleted, created again and filled from the records.
#pragma once

#include "indexes/index_state.h"

namespace q7 {

void rebuildIndexes(IndexState& state);

}  // namespace q7
