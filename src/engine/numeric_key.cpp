/*
 * Turns a double into its eight key bytes and back by shifting its bits, so the byte order of the
 * machine does not matter.
 */
#include "engine/numeric_key.h"

#include <bit>
#include <cstdint>

namespace q7::engine {

std::string numericKey(double value) {
  auto bits = std::bit_cast<uint64_t>(value);
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i)
    key[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return key;
}

double numericKeyValue(const char* key) {
  uint64_t bits = 0;
  // Starts from the highest byte; the unsigned cast stops bytes above 127 from sign-extending over
  // the others.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(key[i]);
  return std::bit_cast<double>(bits);
}

}  // namespace q7::engine
