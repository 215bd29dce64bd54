#include "expr/mbf.h"

#include "base/failure.h"

namespace q7 {

void raiseNumberTooBig() { raiseFailure(6); }

// Exponent byte below 1: the value lies below 2^-128 (or is zero, or subnormal). From 2^-129
// on the nearest value is 2^-128, below it zero.
Mbf mbfFromTiny(uint64_t bits) {
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased - 1023 + 129 < 0) return 0;
  return (uint64_t{1} << 56) | ((bits >> 63) << 55);
}

}  // namespace q7
