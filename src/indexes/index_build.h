// Filling an index: one key per record of the database, records marked for deletion
// included, each key built from the index's compiled key equation.
#pragma once

#include <cstdint>
#include <functional>

#include "frame/module.h"

namespace q7 {

// Fills listed index 1..indexCount, open and empty, over records 1 to the record count;
// shown(n) after each record, with the records done so far.
void fillIndex(Module& m, int index, const std::function<void(uint16_t)>& shown);

}  // namespace q7
