// Any bytes as the search list of a database of five records, walked forward and reversed,
// all records and not deleted ones: the walk hands out only records of the database, never
// more than the list has entries, and a list it cannot use ends the run for the main menu
// (by the error screens); never a crash, a hang or a read out of bounds. Bytes that read as a
// list are what the writer writes for its entries, and a list the writer wrote of records of
// the database is walked forward entry by entry, up to the first entry naming the last one's
// record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "fuzz_session.h"
#include "select/search_list.h"
#include "select/walker.h"

namespace {

using namespace q7;

// The records a walk hands out from the list in the file, forward or reversed, in one mode.
std::vector<uint32_t> walkList(engine::RecordManager& rm, int direction, int mode,
                               uint32_t entries) {
  fuzz::FuzzModule session("{Esc*4}");
  Module& m = session.m;
  m.recordManager = &rm;
  m.block.recordCount = 5;
  m.block.searchListState = 1;
  RangeSelection range;
  range.direction = direction;
  range.mode = mode;
  RecordWalker walker;
  RecordValues values;
  std::vector<uint32_t> handedOut;
  try {
    beginWalk(m, range, walker);
    while (!walker.endReached && nextRecord(m, range, walker, values) == 0) {
      if (walker.currentRecord < 1 || walker.currentRecord > 5) __builtin_trap();
      handedOut.push_back(walker.currentRecord);
      if (handedOut.size() > entries) __builtin_trap();
    }
  } catch (const LeaveModule&) {
  } catch (const KeyScriptExhausted&) {
  }
  closeFile(walker.searchList.file);
  return handedOut;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::RecordManager rm;
  static const bool opened = rm.openDatabase(fuzz::partsTable(), engine::OpenFor::reading) == 0;
  if (!opened) __builtin_trap();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<std::vector<uint16_t>> list = searchListEntries(bytes);
  if (list) {
    const std::string written = searchListBytes(*list);
    if (written != bytes.substr(0, written.size())) __builtin_trap();
    bool inTable = !list->empty();
    for (uint16_t record : *list) inTable = inTable && record >= 1 && record <= 5;
    if (inTable) {
      fuzz::fuzzDirectory().write("PARTS.SLT", written);
      std::vector<uint32_t> expected;
      for (uint16_t record : *list) {
        expected.push_back(record);
        if (record == list->back()) break;
      }
      if (walkList(rm, +1, kModeAll, static_cast<uint32_t>(list->size())) != expected)
        __builtin_trap();
    }
  }
  fuzz::fuzzDirectory().write("PARTS.SLT", bytes);
  const uint32_t entries = size >= 2 ? static_cast<uint32_t>(data[0] | (data[1] << 8)) : 0;
  for (int direction : {+1, -1})
    for (int mode : {kModeAll, kModeNotDeleted}) walkList(rm, direction, mode, entries);
  return 0;
}
