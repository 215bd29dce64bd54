// Any bytes as the reference file of a database with two indexes: what its record gives
// writes back to a record that gives the same, and the index list the main menu loads from
// it holds only indexes that are open, at most five, with a primary index among them; names
// that are no index, or lead off the drive, are left out with a warning, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "frame/config_records.h"
#include "fuzz_session.h"
#include "mainmenu/database_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string record = settingsRecord(bytes);
  const ReferenceIndexes read = readReferenceRecord(record);
  std::string written = record;
  putReferenceIndexes(written, read);
  const ReferenceIndexes again = readReferenceRecord(written);
  if (again.indexNames != read.indexNames || again.indexFlags != read.indexFlags ||
      again.primaryIndex != read.primaryIndex || again.defaultMode != read.defaultMode)
    __builtin_trap();

  const std::string& table = fuzz::partsTable();
  fuzz::fuzzDirectory().write("PARTS.DRF", bytes);
  fuzz::FuzzModule session;
  Module& m = session.m;
  engine::RecordManager rm;
  std::string error;
  if (!mainmenu::openSessionDatabase(rm, table, m.block, error)) __builtin_trap();
  m.recordManager = &rm;
  std::vector<std::string> warnings;
  try {
    mainmenu::loadIndexList(m, rm, warnings);
  } catch (const Failure&) {
    return 0;
  }
  const HandoverBlock& b = m.block;
  if (b.indexCount < 0 || b.indexCount > kMaxIndexes) __builtin_trap();
  if (b.primaryIndex < 0 || b.primaryIndex > b.indexCount) __builtin_trap();
  for (int k = 1; k <= b.indexCount; ++k)
    if (b.indexNames[k].empty() || !rm.indexOpen(k - 1)) __builtin_trap();
  return 0;
}
