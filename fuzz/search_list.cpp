// Any bytes as the search list of a database of five records, walked forward and reversed,
// all records and not deleted ones: the walk hands out only records of the database, never
// more than the list has entries, and a list it cannot use ends the run for the main menu
// (by the error screens); never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "fuzz_session.h"
#include "select/walker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  static engine::RecordManager rm;
  static const bool opened = rm.openDatabase(fuzz::partsTable(), engine::OpenFor::reading) == 0;
  if (!opened) __builtin_trap();
  fuzz::fuzzDirectory().write("PARTS.SLT", std::string_view(reinterpret_cast<const char*>(data), size));
  const uint32_t entries = size >= 2 ? static_cast<uint32_t>(data[0] | (data[1] << 8)) : 0;
  for (int direction : {+1, -1})
    for (int mode : {kModeAll, kModeNotDeleted}) {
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
      uint32_t handedOut = 0;
      try {
        beginWalk(m, range, walker);
        while (!walker.endReached && nextRecord(m, range, walker, values) == 0) {
          if (walker.currentRecord < 1 || walker.currentRecord > 5) __builtin_trap();
          if (++handedOut > entries) __builtin_trap();
        }
      } catch (const LeaveModule&) {
      } catch (const KeyScriptExhausted&) {
      }
      closeFile(walker.searchList.file);
    }
  return 0;
}
