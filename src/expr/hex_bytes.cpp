/*
 * Writes each byte as two capital hex digits with one blank between bytes, such as 0A FF.
 */
#include "expr/equation.h"

namespace q7 {

std::string hexBytes(std::string_view code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : code) {
    if (!out.empty()) out += ' ';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace q7
