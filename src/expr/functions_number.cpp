// Number functions, and the texts written by the rounding rule.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "expr/functions.h"
#include "expr/number_text.h"

namespace q7 {

namespace {

constexpr double kLargestExpArgument = 88;

bool integerArgument(const EvalValue& v, int& out) { return toInteger(v.value(), out); }

// n written by the rounding rule with p decimals, right-aligned in len characters (at most
// the language's text limit); a longer text loses its leftmost characters.
int writeStr(FunctionCall& c, int len, int p) {
  if (len < 0 || p < 0) return kEvalIllegalArgument;
  char digits[kRoundedCapacity];
  std::size_t n = writeRounded(c.args[0].value(), p, digits);
  std::size_t width = std::min(static_cast<std::size_t>(len), kMaxText);
  if (n >= width) {
    std::memcpy(c.result.buffer, digits + (n - width), width);
  } else {
    std::memset(c.result.buffer, ' ', width - n);
    std::memcpy(c.result.buffer + (width - n), digits, n);
  }
  c.result.setBuilt(width);
  return 0;
}

}  // namespace

int fnExp(FunctionCall& c) {
  double x = c.args[0].value();
  if (x > kLargestExpArgument) return kEvalOverflow;
  c.result.setNumber('N', std::exp(x), 4);
  return 0;
}

int fnInt(FunctionCall& c) {
  c.result.setNumber('N', std::floor(c.args[0].value()), 0);
  return 0;
}

int fnLog(FunctionCall& c) {
  double x = c.args[0].value();
  if (x <= 0) return kEvalIllegalArgument;
  c.result.setNumber('N', std::log(x), 4);
  return 0;
}

int fnSqrt(FunctionCall& c) {
  double x = c.args[0].value();
  if (x < 0) return kEvalIllegalArgument;
  c.result.setNumber('N', std::sqrt(x), 4);
  return 0;
}

int fnRound(FunctionCall& c) {
  int p;
  if (!integerArgument(c.args[1], p) || p < 0) return kEvalIllegalArgument;
  c.result.setNumber('N', roundedNumber(c.args[0].value(), p), p);
  return 0;
}

int fnAbs(FunctionCall& c) {
  c.result.setNumber('N', std::fabs(c.args[0].value()), c.args[0].decimals);
  return 0;
}

// a - INT(a / b) * b, for a divisor that is not 0 and, taken as an integer, not negative.
int fnMod(FunctionCall& c) {
  double a = c.args[0].value(), b = c.args[1].value();
  int divisor;
  if (!toInteger(b, divisor) || divisor < 0 || b == 0) return kEvalIllegalArgument;
  c.result.setNumber('N', a - std::floor(a / b) * b, 0);
  return 0;
}

int fnRand(FunctionCall& c) {
  double x = static_cast<double>(c.context.random() >> 11) * 0x1.0p-53;  // [0, 1)
  c.result.setNumber('N', x, 6);
  return 0;
}

int fnMax(FunctionCall& c) {
  c.result.setNumber('N', std::max(c.args[0].value(), c.args[1].value()), 0);
  return 0;
}

int fnMin(FunctionCall& c) {
  c.result.setNumber('N', std::min(c.args[0].value(), c.args[1].value()), 0);
  return 0;
}

int fnStr(FunctionCall& c) { return writeStr(c, 10, 0); }

int fnStr2(FunctionCall& c) {
  int len;
  if (!integerArgument(c.args[1], len)) return kEvalIllegalArgument;
  return writeStr(c, len, 0);
}

int fnStr3(FunctionCall& c) {
  int len, p;
  if (!integerArgument(c.args[1], len) || !integerArgument(c.args[2], p))
    return kEvalIllegalArgument;
  return writeStr(c, len, p);
}

// n by the rounding rule with its own decimal count; the empty text when that writes 0.
int fnZblank(FunctionCall& c) {
  char digits[kRoundedCapacity];
  bool zero = false;
  std::size_t n = writeRounded(c.args[0].value(), c.args[0].decimals, digits, &zero);
  if (zero) n = 0;
  n = std::min(n, kMaxText);
  std::memcpy(c.result.buffer, digits, n);
  c.result.setBuilt(n);
  return 0;
}

}  // namespace q7
