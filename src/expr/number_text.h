// The rounding rule shared by ROUND, STR, ZBLANK and the display of numbers: x times 10 to
// the p, plus a half away from zero, the fraction dropped; written as the whole number's digits
// padded with zeros to at least p + 1 digits, a "." before the last p digits, a leading "-"
// for a negative whole number.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// p moved past the digits there, each added to mantissa as mantissa * 10 + digit.
inline const char* readDigits(const char* p, const char* end, uint64_t& mantissa) {
  for (; p < end; ++p) {
    uint64_t d = static_cast<unsigned char>(*p) - uint64_t{'0'};
    if (d > 9) break;
    mantissa = mantissa * 10 + d;
  }
  return p;
}

// Words of four and eight characters, character i in byte i.
inline uint32_t load4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
inline uint64_t load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The number of bytes at the start of eight that are blanks to the reading (code 32 or less).
inline int leadingBlanks(uint64_t eight) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;
  uint64_t above32 = (((eight & kLow7) + 0x5F5F5F5F5F5F5F5F) | eight) & kHigh;
  return above32 == 0 ? 8 : std::countr_zero(above32) >> 3;
}

// True when all four bytes are digits.
inline bool fourDigits(uint32_t w) {
  return (w & 0xF0F0F0F0) == 0x30303030 && ((w + 0x06060606) & 0xF0F0F0F0) == 0x30303030;
}

// The number four digit characters write, the first the most significant.
inline uint32_t fourDigitsValue(uint32_t w) {
  w &= 0x0F0F0F0F;
  w = w * 10 + (w >> 8);  // bytes 0 and 2: the two pairs
  return ((w & 0x00FF00FF) * (1 + (100 << 16))) >> 16 & 0xFFFF;
}

}  // namespace detail

// The number of a field text in the usual shape (blanks, an optional "-", up to 15 digits with
// at most one ".", running to the end of the text), read blanks eight at a time and digits
// four at a time where the text allows; false, with value unset, for any other text. It is
// the value readDecimal gives.
[[gnu::always_inline]] inline bool readUsualDecimal(const char* text, std::size_t length,
                                                    double& value) {
  using namespace detail;
  const char* end = text + length;
  if (length == 0 || static_cast<unsigned char>(end[-1]) <= 32) return false;
  const char* p = text;
  if constexpr (std::endian::native == std::endian::little) {
    for (int blanks = 8; blanks == 8 && end - p >= 8; p += blanks) blanks = leadingBlanks(load8(p));
  }
  while (static_cast<unsigned char>(*p) <= 32) ++p;  // stops at the last character at the latest
  bool negative = *p == '-';
  p += negative ? 1 : 0;
  const char* start = p;
  uint64_t mantissa = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 4 && fourDigits(load4(p)); p += 4)
      mantissa = mantissa * 10000 + fourDigitsValue(load4(p));
  }
  p = readDigits(p, end, mantissa);
  bool point = p < end;
  int fractionDigits = 0;
  if (point) {
    if (*p != '.') return false;
    const char* first = ++p;
    p = readDigits(p, end, mantissa);
    if (p < end) return false;
    fractionDigits = static_cast<int>(end - first);
  }
  std::ptrdiff_t digits = (end - start) - (point ? 1 : 0);
  if (digits == 0 || digits > 15) return false;
  double x = static_cast<double>(mantissa);
  if (fractionDigits > 0) x /= kPowersOfTen[fractionDigits];
  value = negative ? -x : x;
  return true;
}

// readDecimal for a number field's text (no exponent D), inline for the evaluator.
[[gnu::always_inline]] inline double readFieldDecimal(const char* text, std::size_t length) {
  double value;
  return readUsualDecimal(text, length, value) ? value : readDecimal(text, length, false);
}

}  // namespace q7
