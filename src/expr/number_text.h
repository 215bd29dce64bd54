// The rounding rule shared by ROUND, STR, ZBLANK and the display of numbers: x times 10 to
// the p, plus a half away from zero, the fraction dropped; written as the whole number's digits
// padded with zeros to at least p + 1 digits, a "." before the last p digits, a leading "-"
// for a negative whole number.
#pragma once

#include <cstddef>
#include <string>

namespace q7 {

// Decimal counts above this are written with this many decimals (no text of the language is
// longer than 254 characters).
inline constexpr int kMaxTextDecimals = 254;
// Room writeRounded needs at most.
inline constexpr std::size_t kRoundedCapacity = 600;

// Writes x by the rounding rule with p decimals into out (kRoundedCapacity bytes) and
// returns the length. Sets *isZero when the written whole number is 0.
std::size_t writeRounded(double x, int p, char* out, bool* isZero = nullptr);
std::string roundedText(double x, int p);
// The number form: the whole number divided by 10, p times.
double roundedNumber(double x, int p);

// Reads a decimal number as the language reads field texts and VAL: leading characters of
// code 32 or less skipped, an optional sign, digits with at most one ".", an optional
// exponent (E, or D when allowExponentD, then an optional sign and digits); the reading stops
// at the first character that cannot continue the number. No number gives 0.
double readDecimal(const char* text, std::size_t length, bool allowExponentD);

}  // namespace q7
