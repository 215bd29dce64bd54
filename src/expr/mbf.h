// The number format of the byte code and the evaluator: an 8-byte double in Microsoft Binary
// Format. Bytes 0 to 6 hold the mantissa, least significant byte first, with the leading 1
// bit implied and its place (byte 6 bit 7) holding the sign (1 negative); byte 7 is the
// exponent biased by 128, the value being 0.1mmm... (binary) times 2 to the power
// (exponent - 128); an exponent byte of 0 means zero. 1.0 is 00 00 00 00 00 00 00 81.
//
// The format has 56 significant bits and a range up to about 1.7E38, so every IEEE double of
// that range converts exactly; the way back rounds to nearest (ties to even).
#pragma once

#include <cstdint>

namespace q7 {

// The 8 bytes as a little-endian 64-bit word: byte i is bits 8i to 8i+7.
using Mbf = uint64_t;

// Largest magnitude the format holds is just below 2 to the 127th.
inline constexpr double kMbfLimit = 170141183460469231731687303715884105728.0;  // 2^127

// Raises Failure 6 ("Number too big") for magnitudes of 2^127 and above, infinities and
// NaNs; magnitudes below the smallest the format holds become zero.
Mbf mbfFromDouble(double value);
double mbfToDouble(Mbf value);
// False where mbfFromDouble would raise.
bool fitsMbf(double value);

Mbf readMbf(const unsigned char* bytes);
void writeMbf(Mbf value, unsigned char* bytes);

}  // namespace q7
