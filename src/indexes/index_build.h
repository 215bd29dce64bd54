// Filling an index: one key per record of the database, records marked for deletion
// included. The record manager's rebuild of the slot builds the keys with the index's key
// builder (the one key routine of the suite), so a new or rebuilt index holds exactly the
// keys that every later write keeps current.
#pragma once

#include <cstdint>
#include <functional>

#include "frame/module.h"

namespace q7 {

// Fills listed index 1..indexCount, open in its slot with its key builder, from records 1 to
// the record count, and writes its file once, beside the old one and renamed over it; shown(n)
// now and then as record n is keyed, and with the record count once it is filled. A record
// manager failure shows its error screen, whose Retry builds and writes it again; the file
// then stays as it was. True once the file is written.
bool fillIndex(Module& m, int index, const std::function<void(uint32_t)>& shown);

// The running count of records indexed at row, column (a blank, then the number), over the
// cells of any longer count shown there before: each index filled counts again from the start.
void showRecordCount(Module& m, int row, int column, uint32_t count);

}  // namespace q7
