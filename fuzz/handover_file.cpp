// Any bytes as a hand-over file, and any bytes as the payload of a file whose header is
// right: refused or read, never a crash; what is read writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/handover_file.h"

namespace {

void putLittleEndian(std::string& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The file that carries payload: magic, version, length and FNV-1a 64 checksum.
std::string wrapped(const std::string& payload) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : payload) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  std::string file("Q7BLOCK\0", 8);
  putLittleEndian(file, q7::kHandoverVersion, 4);
  putLittleEndian(file, payload.size(), 8);
  putLittleEndian(file, hash, 8);
  return file + payload;
}

void check(const std::string& bytes) {
  q7::HandoverBlock block;
  std::string error;
  if (q7::decodeHandover(bytes, block, error) && q7::encodeHandover(block) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(wrapped(bytes));
  return 0;
}
