// An evaluated value turned into the text a field of the record stores, by the field's type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "expr/equation.h"

namespace q7 {

// The text cut to the width or padded with blanks to it.
std::string fittedText(std::string_view text, int width);

// N: right-aligned in the width with the field's decimals (a row of "*" when too wide);
// C: the text up to its first NUL, padded with blanks or cut to the width; D: "YYYYMMDD" of
// the day number (eight blanks for a blank date); L: "T" or "F". None for a date outside the
// years 1 to 9999, which no field text holds: the caller reports it rather than write
// another date.
std::optional<std::string> fieldTextOf(const EvalResult& value, char fieldType, int width,
                                       int decimals);

}  // namespace q7
