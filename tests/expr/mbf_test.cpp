#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/failure.h"
#include "expr/equation.h"
#include "expr/mbf.h"

namespace q7 {

namespace {

std::string bytesOf(double x) {
  unsigned char b[8];
  writeMbf(mbfFromDouble(x), b);
  return hexBytes(std::string(reinterpret_cast<char*>(b), 8));
}

double fromBytes(std::initializer_list<unsigned char> list) {
  unsigned char b[8];
  std::copy(list.begin(), list.end(), b);
  return mbfToDouble(readMbf(b));
}

bool raisesOverflow(double x) {
  try {
    mbfFromDouble(x);
  } catch (const Failure& f) {
    return f.code == 6;
  }
  return false;
}

}  // namespace

TEST(Mbf, EncodesKnownPatterns) {
  const std::pair<double, const char*> cases[] = {
      {1.0, "00 00 00 00 00 00 00 81"},
      {255.0, "00 00 00 00 00 00 7F 88"},
      {0.0, "00 00 00 00 00 00 00 00"},
      {-0.0, "00 00 00 00 00 00 00 00"},
      {-1.0, "00 00 00 00 00 00 80 81"},
      {0.5, "00 00 00 00 00 00 00 80"},
      {10.0, "00 00 00 00 00 00 20 84"},
      {0.1, "D0 CC CC CC CC CC 4C 7D"},
      {std::ldexp(1.0, -128), "00 00 00 00 00 00 00 01"},
  };
  for (const auto& [x, hex] : cases) EXPECT_EQ(bytesOf(x), hex) << x;
}

TEST(Mbf, RoundTripsEveryDoubleOfItsRange) {
  const double cases[] = {1.0,
                          -255.0,
                          0.1,
                          1e-30,
                          123456789.123,
                          1.7e38,
                          -1.7e38,
                          std::nextafter(std::ldexp(1.0, 127), 0.0),
                          std::ldexp(1.0, -128),
                          3.141592653589793,
                          1.0 + std::numeric_limits<double>::epsilon()};
  for (double x : cases) EXPECT_EQ(mbfToDouble(mbfFromDouble(x)), x) << x;
}

// 56 significant bits come back as 53, to the nearest (ties to even).
TEST(Mbf, RoundsExtraBitsToNearest) {
  EXPECT_EQ(fromBytes({0x03, 0, 0, 0, 0, 0, 0, 0x81}), 1.0);  // 3/8 of a unit: down
  EXPECT_EQ(fromBytes({0x05, 0, 0, 0, 0, 0, 0, 0x81}), 1.0 + std::ldexp(1.0, -52));
  EXPECT_EQ(fromBytes({0x04, 0, 0, 0, 0, 0, 0, 0x81}), 1.0);  // a tie, to the even side
  EXPECT_EQ(fromBytes({0x0C, 0, 0, 0, 0, 0, 0, 0x81}), 1.0 + std::ldexp(1.0, -51));
  // All mantissa bits set rounds up into the next power of two.
  EXPECT_EQ(fromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81}), 2.0);
  // An exponent byte of 0 is zero whatever the mantissa holds.
  EXPECT_EQ(fromBytes({0xFF, 1, 2, 3, 4, 5, 0xFF, 0x00}), 0.0);
}

TEST(Mbf, SendsMagnitudesBeyondItsRangeToTheTrap) {
  EXPECT_TRUE(raisesOverflow(std::ldexp(1.0, 127)));
  EXPECT_TRUE(raisesOverflow(-1e39));
  EXPECT_TRUE(raisesOverflow(HUGE_VAL));
  EXPECT_TRUE(raisesOverflow(std::nan("")));
  EXPECT_FALSE(raisesOverflow(1.7e38));
  // Below the smallest magnitude: to the nearest of zero and 2^-128.
  EXPECT_EQ(mbfToDouble(mbfFromDouble(1e-300)), 0.0);
  EXPECT_EQ(mbfToDouble(mbfFromDouble(std::ldexp(1.5, -129))), std::ldexp(1.0, -128));
  EXPECT_EQ(mbfToDouble(mbfFromDouble(-std::ldexp(1.5, -129))), -std::ldexp(1.0, -128));
}

}  // namespace q7
