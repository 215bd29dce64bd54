// The Select Primary Index screen: record number order, one of the database's indexes, or
// the search list when one is available.
#pragma once

#include "frame/module.h"

namespace q7 {

// Lets the user choose; Esc leaves everything unchanged. Choosing the search list selects
// it; choosing another entry sets primaryIndex (record number order is 0) and turns a
// selected search list back to available.
void selectPrimaryIndex(Module& m);

}  // namespace q7
