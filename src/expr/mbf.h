// The number format of the byte code and the evaluator: an 8-byte double in Microsoft Binary
// Format. Bytes 0 to 6 hold the mantissa, least significant byte first, with the leading 1
// bit implied and its place (byte 6 bit 7) holding the sign (1 negative); byte 7 is the
// exponent biased by 128, the value being 0.1mmm... (binary) times 2 to the power
// (exponent - 128); an exponent byte of 0 means zero. 1.0 is 00 00 00 00 00 00 00 81.
//
// The format has 56 significant bits and a range up to about 1.7E38, so every IEEE double of
// that range converts exactly; the way back rounds to nearest (ties to even).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace q7 {

// The 8 bytes as a little-endian 64-bit word: byte i is bits 8i to 8i+7.
using Mbf = uint64_t;

// Largest magnitude the format holds is just below 2 to the 127th.
inline constexpr double kMbfLimit = 170141183460469231731687303715884105728.0;  // 2^127

// False where mbfFromDouble would raise.
inline bool fitsMbf(double value) { return std::fabs(value) < kMbfLimit; }  // NaN: false

// Raises Failure 6 ("Number too big").
[[noreturn]] void raiseNumberTooBig();
Mbf mbfFromTiny(uint64_t bits);

// The 55 stored bits rounded to IEEE's 52, ties to even.
// (The fraction's rounding may carry into the exponent: adding it to the biased exponent and
// fraction as one word does that carry.)
inline double mbfToDouble(Mbf value) {
  uint64_t exponent = value >> 56;
  if (exponent == 0) return 0;
  uint64_t sign = (value >> 55) & 1;
  uint64_t mantissa = value & ((uint64_t{1} << 55) - 1);
  uint64_t fraction = mantissa >> 3;
  uint64_t rest = mantissa & 7;
  uint64_t up = (rest + (fraction & 1)) > 4;  // above the half, or the half with an odd fraction
  return std::bit_cast<double>((sign << 63) + (((exponent - 129 + 1023) << 52) | fraction) + up);
}

// Magnitudes from 2^-128 up to (not including) 2^127, as IEEE bit patterns without the sign:
// the doubles the format holds exactly, with no range or tiny-value rule to apply.
inline constexpr uint64_t kMbfHeldLow = uint64_t{1023 - 128} << 52;
inline constexpr uint64_t kMbfHeldHigh = uint64_t{1023 + 127} << 52;

inline bool mbfHoldsExactly(double x) {
  uint64_t magnitude = std::bit_cast<uint64_t>(x) & ~(uint64_t{1} << 63);
  return magnitude - kMbfHeldLow < kMbfHeldHigh - kMbfHeldLow;
}

// The form of a double that mbfHoldsExactly. IEEE: 1.f times 2^e with 52 bits of f. MBF: 0.1f
// times 2^(x - 128), so x = e + 129 and the stored mantissa is f followed by three zero bits.
inline Mbf mbfOfHeld(double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  uint64_t exponent = ((bits >> 52) & 0x7FF) - 1023 + 129;
  return (exponent << 56) | ((bits >> 63) << 55) | ((bits & ((uint64_t{1} << 52) - 1)) << 3);
}

// Raises Failure 6 for magnitudes of 2^127 and above, infinities and NaNs; magnitudes below
// the smallest the format holds go to the nearest of zero and that smallest value. Gives also
// the double the form stands for: x itself, except for zero (-0 becomes 0) and magnitudes
// below the smallest.
inline Mbf mbfFromDouble(double x, double& exact) {
  if (mbfHoldsExactly(x)) {
    exact = x;
    return mbfOfHeld(x);
  }
  if (!fitsMbf(x)) raiseNumberTooBig();
  Mbf form = mbfFromTiny(std::bit_cast<uint64_t>(x));
  exact = mbfToDouble(form);
  return form;
}

inline Mbf mbfFromDouble(double value) {
  double exact;
  return mbfFromDouble(value, exact);
}

inline Mbf readMbf(const unsigned char* bytes) {
  Mbf value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes, 8);
  } else {
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  }
  return value;
}

inline void writeMbf(Mbf value, unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &value, 8);
  } else {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

}  // namespace q7
