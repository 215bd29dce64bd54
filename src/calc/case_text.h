// The six case conversions of the case conversion run.
#pragma once

#include <string>
#include <string_view>

namespace q7 {

// The conversions of the case conversion menu, 1 to 6.
enum CaseConversion : int {
  kUppercase = 1,     // U: small letters become capitals
  kLowercase = 2,     // L: capitals become small letters
  kFirstCapital = 3,  // F: the first character made a capital
  kWordCapitals = 4,  // W: the first letter of each word made a capital
  kLowerFirst = 5,    // X: L, then F
  kLowerWords = 6,    // Z: L, then W
};

// The converted field text: leading and trailing blanks (codes 32 and below) removed, the
// conversion applied (to the code page's letters, format/letter_case.h), left-aligned in the
// width. A text of blanks only stays as it is.
std::string convertCase(std::string_view fieldText, int conversion);

}  // namespace q7
