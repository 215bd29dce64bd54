// Select an Index: an index file of the database's directory added to the list, when its
// key expression compiles and evaluates against this database.
#pragma once

#include "indexes/index_state.h"

namespace q7 {

void selectIndex(IndexState& state);

}  // namespace q7
