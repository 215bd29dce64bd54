// Search lists: stored lists of record numbers of the current database, in the order in
// which a run visits them. Another part of the suite writes them; runs here only read them.
//
// File: dataDrive + dataPath + databaseName + ".SLT", read as fixed records of 2 bytes:
//   record 1      N, the number of entries, 16-bit little-endian
//   record i + 1  the record number of entry i (i = 1..N), 16-bit little-endian, unsigned
// Nothing follows the last entry.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/module.h"
#include "select/range_selection.h"

namespace q7 {

// Opens the search list for a walk: recordsToProcess = N, startRecord = entry 1, endRecord =
// entry N, the position on entry 1; reversed, start and end are exchanged and the position
// is on entry N. The walk mode becomes SearchList. A list of 0 entries gives an empty walk
// (endReached set). False when the file is missing or cannot be read.
bool openSearchList(Module& m, RangeSelection& range, RecordWalker& walker);
// The record number at the current position, the position moved by the direction; nullopt
// when the entry cannot be read.
std::optional<uint32_t> nextSearchListEntry(RangeSelection& range, RecordWalker& walker);

// "Bad/Missing Search List" on row 24 with the beep; after the key the run is abandoned for
// the main menu. Never returns.
[[noreturn]] void abandonBadSearchList(Module& m);

}  // namespace q7
