/*
 * Picks a printable form by the result's type letter: N, D and L have their own forms, and every
 * other letter ends in the quoted form.
 */
#include "expr/value_text.h"

#include <charconv>

#include "expr/dates.h"
#include "expr/number_text.h"

namespace q7 {

std::string quotedText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char ch : text) {
    // The unsigned copy makes byte 0xE9 count as 233, above 126, and its halves 14 and 9 index
    // kHex to give \xE9.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c > 126) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string shortestNumber(double x) {
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, r.ptr);
}

std::string valueText(const EvalResult& result) {
  switch (result.type) {
    case 'N': return roundedText(result.number, result.decimals);
    case 'D':
      if (result.number == 0) return "blank (0)";
      // Dates that do not fit the text form still show their raw day number.
      if (!dateFitsText(result.number))
        return "out of range (" + shortestNumber(result.number) + ")";
      return dateText(result.number) + " (" + shortestNumber(result.number) + ")";
    case 'L': return result.number != 0 ? "Y" : "N";
    default: return quotedText(result.text);
  }
}

}  // namespace q7
