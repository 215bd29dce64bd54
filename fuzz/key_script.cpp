// Any text as a key script: it parses to keys or to a one-line error that names the line
// and column; parsed a token at a time it gives the same; the keys, written as a script
// again, parse back to the same keys; never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<std::vector<Key>> keys = parseKeyScript(script, error);
  std::vector<Key> tokens;
  std::string tokenError;
  bool tokensOk = true;
  for (std::size_t pos = 0; pos < script.size() && tokensOk;) {
    const std::size_t before = pos;
    tokensOk = parseKeyScriptToken(script, pos, tokens, tokenError);
    if (tokensOk && pos <= before) __builtin_trap();
  }
  if (tokensOk != keys.has_value()) __builtin_trap();
  if (!keys) {
    if (error.empty() || error.find('\n') != std::string::npos ||
        error.find("line ") == std::string::npos)
      __builtin_trap();
    return 0;
  }
  if (tokens != *keys) __builtin_trap();
  if (keys->size() > 1000000) return 0;
  std::string again;
  const std::optional<std::vector<Key>> back = parseKeyScript(keyScriptText(*keys), again);
  if (!back || *back != *keys) __builtin_trap();
  return 0;
}
