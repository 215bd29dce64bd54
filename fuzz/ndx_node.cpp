// Any bytes as an .NDX: the reader refuses them or gives entries; writing those entries back
// and reading them again gives the same entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ndx_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  q7::engine::NdxHeader header;
  q7::engine::NdxEntries entries;
  if (q7::engine::parseNdx(bytes, header, entries)) return 0;
  if (entries.keys.size() != entries.recnos.size() * static_cast<std::size_t>(header.keyLength))
    __builtin_trap();
  q7::engine::NdxHeader fresh;
  if (q7::engine::makeNdxHeader(header.expression.empty() ? "X" : header.expression,
                                header.keyLength, header.numeric, header.unique, fresh))
    return 0;
  q7::engine::NdxHeader again;
  q7::engine::NdxEntries back;
  if (q7::engine::parseNdx(q7::engine::buildNdx(fresh, entries), again, back)) __builtin_trap();
  if (back.keys != entries.keys || back.recnos != entries.recnos) __builtin_trap();
  return 0;
}
