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

double readDecimal(const char* text, std::size_t length, bool allowExponentD) {
  std::size_t i = 0;
  while (i < length && static_cast<unsigned char>(text[i]) <= 32) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t start = i;
  int digits = 0;
  int leadingZeros = 0;  // zeros before the first significant digit
  int wholeDigits = -1;  // digits before the point
  for (; i < length; ++i) {
    char c = text[i];
    if (isDigit(c)) {
      if (digits == leadingZeros && c == '0') ++leadingZeros;
      ++digits;
    } else if (c == '.' && wholeDigits < 0) {
      wholeDigits = digits;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  if (wholeDigits < 0) wholeDigits = digits;
  long long exponent = 0;
  bool exponentD = false;
  if (i < length && (text[i] == 'E' || text[i] == 'e' ||
                     (allowExponentD && (text[i] == 'D' || text[i] == 'd')))) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < length && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
    if (j < length && isDigit(text[j])) {
      exponentD = text[i] == 'D' || text[i] == 'd';
      for (; j < length && isDigit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      if (expNegative) exponent = -exponent;
      i = j;
    }
  }
  double value = 0;
  std::from_chars_result parsed;
  if (exponentD) {
    std::string copy(text + start, i - start);  // rare: only VAL reads a 'D' exponent
    for (char& c : copy)
      if (c == 'D' || c == 'd') c = 'E';
    parsed = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  } else {
    parsed = std::from_chars(text + start, text + i, value);
  }
  if (parsed.ec == std::errc::result_out_of_range) {
    // Beyond a double: infinite when the first significant digit is far left of the point.
    long long magnitude = digits == leadingZeros ? 0 : wholeDigits - leadingZeros + exponent;
    value = magnitude > 0 ? HUGE_VAL : 0;
  }
  return negative ? -value : value;
}

}  // namespace q7
