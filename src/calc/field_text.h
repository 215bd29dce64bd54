// What the calculation and case conversion runs store in a field: an evaluated value turned
// into the field's text by the field's type, and the six case conversions.
#pragma once

#include <string>
#include <string_view>

#include "expr/equation.h"

namespace q7 {

// N: right-aligned in the width with the field's decimals (a row of "*" when too wide);
// C: the text up to its first NUL, padded with blanks or cut to the width; D: "YYYYMMDD" of
// the day number (eight blanks for a blank date); L: "T" or "F".
std::string fieldTextOf(const EvalResult& value, char fieldType, int width, int decimals);

// The conversions of the case conversion menu, 1 to 6.
enum CaseConversion : int {
  kUppercase = 1,     // U: a-z become A-Z
  kLowercase = 2,     // L: A-Z become a-z
  kFirstCapital = 3,  // F: the first character made a capital
  kWordCapitals = 4,  // W: the first letter of each word made a capital
  kLowerFirst = 5,    // X: L, then F
  kLowerWords = 6,    // Z: L, then W
};

// The converted field text: leading and trailing blanks (codes 32 and below) removed, the
// conversion applied, left-aligned in the width. A text of blanks only stays as it is.
std::string convertCase(std::string_view fieldText, int conversion);

}  // namespace q7
