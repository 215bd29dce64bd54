// Search lists: stored lists of record numbers of the current database, in the order in
// which a run visits them. A search (the main menu's, q7db's) writes them; runs read them.
//
// File: dataDrive + dataPath + databaseName + ".SLT", read as fixed records of 2 bytes:
//   record 1      N, the number of entries, 16-bit little-endian
//   record i + 1  the record number of entry i (i = 1..N), 16-bit little-endian, unsigned
// Nothing follows the last entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The most entries a list holds: its count is 16-bit.
inline constexpr std::size_t kMaxSearchListEntries = 65535;

// The file's bytes for the records in walk order: the count, then one entry each (the
// records past the first 65535 are left out).
std::string searchListBytes(const std::vector<uint16_t>& records);
// The entries of a file's bytes; nullopt when the bytes are shorter than their count says.
// Bytes after the last entry are not read, as a walk does not read them.
std::optional<std::vector<uint16_t>> searchListEntries(std::string_view bytes);

// Writes the database's search list whole: written beside it, synced and renamed into place,
// so that a failure leaves the old list as it was. 0, or the DOS error.
int writeSearchList(const Module& m, const std::vector<uint16_t>& records);

// "Bad/Missing Search List" on row 24 with the beep; after the key the run is abandoned for
// the main menu. Never returns.
[[noreturn]] void abandonBadSearchList(Module& m);

}  // namespace q7
