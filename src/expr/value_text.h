// Plain-text forms of evaluation results, as the q7db utility prints them: texts in double
// quotes with \" \\ and \xHH for a quote, a backslash and bytes outside 32 to 126; numbers by
// the rounding rule with their own decimal count; dates as YYYYMMDD with the day number in
// parentheses, or "blank (0)"; logical values as Y or N.
#pragma once

#include <string>
#include <string_view>

#include "expr/equation.h"

namespace q7 {

std::string quotedText(std::string_view text);
std::string valueText(const EvalResult& result);
// The shortest text that reads back as the same double ("2451545", "0.5").
std::string shortestNumber(double x);

}  // namespace q7
