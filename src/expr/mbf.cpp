#include "expr/mbf.h"

#include <bit>
#include <cmath>

#include "frame/failure.h"

namespace q7 {

namespace {

constexpr int kNumericOverflow = 6;
constexpr uint64_t kSignBit = uint64_t{1} << 55;
constexpr uint64_t kMantissaMask = kSignBit - 1;  // the 55 stored mantissa bits

}  // namespace

bool fitsMbf(double value) { return std::isfinite(value) && std::fabs(value) < kMbfLimit; }

// IEEE: 1.f times 2^e with 52 bits of f. MBF: 0.1f times 2^(x - 128), so x = e + 129 and the
// stored mantissa is f followed by three zero bits.
Mbf mbfFromDouble(double value) {
  if (!fitsMbf(value)) raiseFailure(kNumericOverflow);
  if (value == 0) return 0;
  uint64_t bits = std::bit_cast<uint64_t>(value);
  uint64_t sign = bits >> 63;
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) return 0;  // subnormal: far below 2^-128
  int exponent = biased - 1023 + 129;
  if (exponent < 1) {
    // Below the smallest value, 2^-128: the nearest is that value from 2^-129 on, else zero.
    return exponent == 0 ? (uint64_t{1} << 56) | (sign << 55) : 0;
  }
  return (uint64_t(exponent) << 56) | (sign << 55) | (fraction << 3);
}

double mbfToDouble(Mbf value) {
  int exponent = static_cast<int>(value >> 56);
  if (exponent == 0) return 0;
  uint64_t sign = (value & kSignBit) ? 1 : 0;
  uint64_t mantissa = value & kMantissaMask;
  // Round the 55 bits to 52, ties to even.
  uint64_t fraction = mantissa >> 3;
  uint64_t rest = mantissa & 7;
  if (rest > 4 || (rest == 4 && (fraction & 1))) ++fraction;
  int biased = exponent - 129 + 1023;
  if (fraction >> 52) {
    fraction = 0;
    ++biased;
  }
  return std::bit_cast<double>((sign << 63) | (uint64_t(biased) << 52) | fraction);
}

Mbf readMbf(const unsigned char* bytes) {
  Mbf value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void writeMbf(Mbf value, unsigned char* bytes) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace q7
