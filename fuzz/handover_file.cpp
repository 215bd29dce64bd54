// Any bytes as a hand-over file: refused or read, never a crash; what is read writes back
// to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/handover_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  q7::HandoverBlock block;
  std::string error;
  if (q7::decodeHandover(bytes, block, error) && q7::encodeHandover(block) != bytes) std::abort();
  return 0;
}
