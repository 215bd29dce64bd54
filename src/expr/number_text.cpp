#include "expr/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace q7 {

namespace {

// From this magnitude on a double has no fraction, so rounding changes nothing.
constexpr double kNoFraction = 4503599627370496.0;  // 2^52

int clampDecimals(int p) { return p < 0 ? 0 : (p > kMaxTextDecimals ? kMaxTextDecimals : p); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t writeRounded(double x, int p, char* out, bool* isZero) {
  p = clampDecimals(p);
  double scaled = x;
  for (int i = 0; i < p && std::fabs(scaled) < kNoFraction; ++i) scaled *= 10;
  if (!(std::fabs(scaled) < kNoFraction)) {
    // Whole already at this scale: the value's own digits with p decimals.
    if (isZero) *isZero = false;
    auto r = std::to_chars(out, out + kRoundedCapacity, x, std::chars_format::fixed, p);
    return static_cast<std::size_t>(r.ptr - out);
  }
  double whole = std::trunc(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
  int64_t w = static_cast<int64_t>(whole);
  if (isZero) *isZero = w == 0;
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, w < 0 ? -w : w);
  int count = static_cast<int>(r.ptr - digits);
  std::size_t n = 0;
  if (w < 0) out[n++] = '-';
  int total = count > p + 1 ? count : p + 1;  // padded with leading zeros to p + 1 digits
  for (int i = 0; i < total; ++i) {
    if (p > 0 && i == total - p) out[n++] = '.';
    int from = i - (total - count);
    out[n++] = from < 0 ? '0' : digits[from];
  }
  return n;
}

std::string roundedText(double x, int p) {
  char buffer[kRoundedCapacity];
  return std::string(buffer, writeRounded(x, p, buffer));
}

double roundedNumber(double x, int p) {
  if (p < 0) p = 0;
  if (x == 0) return 0;
  double scaled = x;
  for (int i = 0; i < p; ++i) {
    scaled *= 10;
    if (!(std::fabs(scaled) < kNoFraction)) return x;
  }
  double whole = std::trunc(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
  for (int i = 0; i < p; ++i) whole /= 10;
  return whole;
}

namespace {

// The general reading of the number text [start, end): from_chars, with 'D' read as 'E' and
// values beyond a double's range as infinity or zero.
double readLongDecimal(const char* start, const char* end, bool exponentD, long long exponent) {
  double value = 0;
  std::from_chars_result parsed;
  if (exponentD) {
    std::string copy(start, end);  // rare: only VAL reads a 'D' exponent
    for (char& c : copy)
      if (c == 'D' || c == 'd') c = 'E';
    parsed = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  } else {
    parsed = std::from_chars(start, end, value);
  }
  if (parsed.ec != std::errc::result_out_of_range) return value;
  // Beyond a double: infinite when the first significant digit lies far left of the point.
  long long magnitude = 0;
  bool point = false, significant = false;
  for (const char* p = start; p < end && (isDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      point = true;
    } else if (!significant && *p == '0') {
      if (point) --magnitude;
    } else {
      significant = true;
      if (!point) ++magnitude;
    }
  }
  return magnitude + exponent > 0 ? HUGE_VAL : 0;
}

constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

// The digits read, from start (after the sign) up to p; the rest of readDecimal: the exponent
// and the numbers that do not make an exact double in one step.
double finishDecimal(const char* start, const char* p, const char* end, uint64_t mantissa,
                     int digits, int fractionDigits, bool negative, bool allowExponentD) {
  long long exponent = 0;
  bool exponentD = false;
  if (p < end && (*p == 'E' || *p == 'e' || (allowExponentD && (*p == 'D' || *p == 'd')))) {
    const char* q = p + 1;
    bool expNegative = false;
    if (q < end && (*q == '+' || *q == '-')) expNegative = *q++ == '-';
    if (q < end && isDigit(*q)) {
      exponentD = *p == 'D' || *p == 'd';
      for (; q < end && isDigit(*q); ++q)
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      if (expNegative) exponent = -exponent;
      p = q;
    }
  }
  long long power = exponent - fractionDigits;
  double value;
  if (digits <= 19 && mantissa < kExactMantissa && power >= -22 && power <= 22) {
    double m = static_cast<double>(mantissa);
    value = power < 0 ? m / detail::kPowersOfTen[-power] : m * detail::kPowersOfTen[power];
  } else {
    value = readLongDecimal(start, p, exponentD, exponent);
  }
  return negative ? -value : value;
}

}  // namespace

double readDecimal(const char* text, std::size_t length, bool allowExponentD) {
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
  bool exponentFollows = p < end && ((*p | 0x20) == 'e' || (allowExponentD && (*p | 0x20) == 'd'));
  // Up to 15 digits make a mantissa below 2^53 and a power of ten of at most 10^15, both
  // exact doubles: one division rounds correctly.
  if (exponentFollows || digits > 15)
    return finishDecimal(start, p, end, mantissa, digits, fractionDigits, negative, allowExponentD);
  double value = static_cast<double>(mantissa);
  if (fractionDigits > 0) value /= detail::kPowersOfTen[fractionDigits];
  return negative ? -value : value;
}

}  // namespace q7
