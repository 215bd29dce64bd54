// What the main menu keeps about its searches beside the database, in NAME.SLC (a short text
// file): the last condition, offered again by the next search, and, for the search list it
// wrote, the table's record count then and a digest of the list's bytes. A list whose bytes
// match the digest was made here: when the table has changed size since, the menu no longer
// offers it and says so. A list of other bytes was made by another tool: nothing is known of
// its table, and it is offered as it is.
//
//   condition: TEXT
//   records: N          (only while the list is the one made here)
//   digest: HEX
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/module.h"

namespace q7::mainmenu {

struct SearchNotes {
  std::string condition;
  bool listMadeHere = false;
  uint32_t tableRecords = 0;
  uint64_t listDigest = 0;
};

// dataDrive + dataPath + databaseName + ".SLC".
std::string searchNotesPath(const Module& m);
// The notes as kept; empty notes when the file is missing or holds nothing that reads.
SearchNotes readSearchNotes(const Module& m);
// Written whole in place of the old file. 0, or the DOS error.
int writeSearchNotes(const Module& m, const SearchNotes& notes);
// The digest of a list's bytes (64-bit FNV-1a).
uint64_t listDigest(std::string_view bytes);

// Sets the block's search-list state from the files: available (-1) when the database has a
// list beside it that is not out of date, none (0) otherwise. Returns the notice for a list
// made here over a table that has changed size since; empty otherwise.
std::string refreshSearchListState(Module& m);

}  // namespace q7::mainmenu
