// Any text as the field list of q7db create: it is refused with a message, or gives fields
// that the table header is refused for or built from; a built header reads back with the
// same fields, and the table made from the list opens with them; never a crash or a read out
// of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dbf_file.h"
#include "engine/field_definitions.h"
#include "fuzz_session.h"

namespace {

bool sameFields(const std::vector<q7::engine::FieldInfo>& a,
                const std::vector<q7::engine::FieldInfo>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].width != b[i].width ||
        a[i].decimals != b[i].decimals || a[i].offset != b[i].offset)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7::engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<FieldSpec> specs;
  std::string error;
  if (!parseFieldSpec(text, specs, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  std::string header;
  DbfLayout built;
  if (buildDbfHeader(specs, header, built)) return 0;
  DbfLayout read;
  if (parseDbfHeader(reinterpret_cast<const unsigned char*>(header.data()), header.size(),
                     header.size(), read))
    __builtin_trap();
  if (!sameFields(read.fields, built.fields) || read.recordLength != built.recordLength)
    __builtin_trap();
  const q7::fuzz::FuzzDirectory& dir = q7::fuzz::fuzzDirectory();
  const std::string table = dir.hostPath("MADE.DBF");
  if (createDatabase(table, specs, error) != kStatusOk) __builtin_trap();
  RecordManager rm;
  if (rm.openDatabase(table, OpenFor::reading) != kStatusOk ||
      !sameFields(rm.fields(), built.fields))
    __builtin_trap();
  return 0;
}
