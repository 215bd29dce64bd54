// Any text as a code list: it decodes to characters or stops with an illegal function call,
// and the characters, written as a list of their codes, decode to the same; never a crash or
// a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "output/code_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  std::string codes;
  try {
    codes = decodeCodeList(list);
  } catch (const Failure& f) {
    if (f.code != kIllegalFunctionCall) __builtin_trap();
    return 0;
  }
  std::string written;
  for (char c : codes) written += std::to_string(static_cast<uint8_t>(c)) + ",";
  if (!written.empty()) written.pop_back();
  if (decodeCodeList(written) != codes) __builtin_trap();
  return 0;
}
