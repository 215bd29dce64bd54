// Any bytes as a .DBF: the header check either refuses them or gives a layout whose records
// all read within the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dbf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  q7::engine::DbfLayout layout;
  q7::engine::Problem p = q7::engine::parseDbfHeader(data, size, size, layout);
  if (!p) {
    uint64_t end = layout.headerLength + uint64_t{layout.recordCount} * layout.recordLength;
    if (end > size || layout.fields.empty()) __builtin_trap();
    int width = 0;
    for (const auto& f : layout.fields) width += f.width;
    if (static_cast<uint32_t>(width) + 1 != layout.recordLength) __builtin_trap();
  }
  return 0;
}
