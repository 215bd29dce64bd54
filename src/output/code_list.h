// Code lists: the printer driver's control codes as text of decimal character codes, 0 to
// 255, separated by blanks or commas ("27 15", "27,15").
//
// Decoding: trailing blanks are removed; from the current position, blanks are skipped; the
// number then runs up to the first blank after it, or when the rest holds no blank, up to
// the first comma, or else to the end. Its text is read as a number up to the first
// character that cannot belong to one (sign, digits, decimal point, exponent), no digits
// giving 0, rounded to the nearest whole number (halves away from zero). Decoding goes on
// after the end of the number. So:
//   "27,15"    27 15        "27, 15"   27 15
//   "27,15 12" 27 12        (the first number runs up to the blank: "27,15" reads as 27)
//   "27 ,15"   27 0 15      (the comma right after the blank is an empty number)
//   "   "      nothing
// A code below 0 or above 255 is not a character: decoding raises a Failure (code 5, an
// illegal function call), which the module's error trap shows before the main menu.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

inline constexpr int kIllegalFunctionCall = 5;

// The characters of a code list.
std::string decodeCodeList(std::string_view list);

// Writes the characters of a code list to the channel (protected like printText), only when
// the destination is the printer or a file; the screen never receives codes. Codes are not
// shown on the screen.
void sendCodes(Module& m, OutputChannel& out, std::string_view list);

}  // namespace q7
