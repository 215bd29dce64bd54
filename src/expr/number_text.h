// The rounding rule shared by ROUND, STR, ZBLANK and the display of numbers: x times 10 to
// the p, plus a half away from zero, the fraction dropped; written as the whole number's digits
// padded with zeros to at least p + 1 digits, a "." before the last p digits, a leading "-"
// for a negative whole number.
#pragma once

#include <cstddef>
#include <cstdint>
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

namespace detail {

inline constexpr uint64_t kExactMantissa = uint64_t{1} << 53;
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits read, from start (after the sign) up to p; the rest of readDecimal: the exponent
// and the numbers that do not make an exact double in one step.
double finishDecimal(const char* start, const char* p, const char* end, uint64_t mantissa,
                     int digits, int fractionDigits, bool negative, bool allowExponentD);

// p moved past the digits there, each added to mantissa as mantissa * 10 + digit.
inline const char* readDigits(const char* p, const char* end, uint64_t& mantissa) {
  for (; p < end; ++p) {
    uint64_t d = static_cast<unsigned char>(*p) - uint64_t{'0'};
    if (d > 9) break;
    mantissa = mantissa * 10 + d;
  }
  return p;
}

}  // namespace detail

// readDecimal, inline for the evaluator's field reading: the number of a field text is read
// here, and only an exponent or a long number goes on to finishDecimal.
[[gnu::always_inline]] inline double readDecimalInline(const char* text, std::size_t length,
                                                       bool allowExponentD) {
  const char* p = text;
  const char* end = text + length;
  if (length > 0 && static_cast<unsigned char>(end[-1]) > 32) {
    while (static_cast<unsigned char>(*p) <= 32) ++p;  // stops at the last character at the latest
  } else {
    while (p < end && static_cast<unsigned char>(*p) <= 32) ++p;
  }
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* start = p;
  // Whole digits, then after one point the fraction digits; the first 19 in an integer.
  // (Beyond 19 digits the integer is of no use and the general reading takes over.)
  uint64_t mantissa = 0;
  int fractionDigits = 0;
  bool point = false;
  p = detail::readDigits(p, end, mantissa);
  if (p < end && *p == '.') {
    point = true;
    const char* first = ++p;
    p = detail::readDigits(p, end, mantissa);
    fractionDigits = static_cast<int>(p - first);
  }
  int digits = static_cast<int>(p - start) - (point ? 1 : 0);
  if (digits == 0) return 0;
  bool exponentFollows =
      p < end && ((*p | 0x20) == 'e' || (allowExponentD && (*p | 0x20) == 'd'));
  // Up to 15 digits make a mantissa below 2^53 and a power of ten of at most 10^15, both
  // exact doubles: one division rounds correctly.
  if (exponentFollows || digits > 15)
    return detail::finishDecimal(start, p, end, mantissa, digits, fractionDigits, negative,
                                 allowExponentD);
  double value = static_cast<double>(mantissa);
  if (fractionDigits > 0) value /= detail::kPowersOfTen[fractionDigits];
  return negative ? -value : value;
}

}  // namespace q7
