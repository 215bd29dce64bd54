#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expr/number_text.h"

namespace q7 {

TEST(RoundingRule, WritesTheWholeNumberWithItsDecimals) {
  struct { double x; int p; const char* text; double number; } cases[] = {
      {0, 2, "0.00", 0},
      {0.05, 2, "0.05", 0.05},
      {-1234.5, 0, "-1235", -1235},
      {2.125, 2, "2.13", 2.13},
      {-2.5, 0, "-3", -3},
      {-0.001, 2, "0.00", 0},
      {0.5, 0, "1", 1},
      {123.456, 1, "123.5", 123.5},
      {7, 3, "7.000", 7},
      {1e20, 2, "100000000000000000000.00", 1e20},  // already whole at this scale
      {1.7e38, 0, "169999999999999998061923293023115935744", 1.7e38},  // the double exactly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundedText(c.x, c.p), c.text) << c.x << " " << c.p;
    EXPECT_EQ(roundedNumber(c.x, c.p), c.number) << c.x << " " << c.p;
  }
  EXPECT_EQ(roundedText(1, 400).size(), 2u + kMaxTextDecimals);
  EXPECT_EQ(roundedNumber(1.5, 30000), 1.5);
}

TEST(DecimalReading, ReadsFieldTextsAndVal) {
  struct { const char* text; bool d; double value; } cases[] = {
      {"   12.50", false, 12.5},
      {"", false, 0},
      {"      ", false, 0},
      {"-3", false, -3},
      {"+.5", false, 0.5},
      {"5.", false, 5},
      {".", false, 0},
      {"-", false, 0},
      {"12 34", false, 12},
      {"1,5", false, 1},
      {"1.2.3", false, 1.2},
      {"1E3", false, 1000},
      {"1e-2", false, 0.01},
      {"1E", false, 1},
      {"1E+", false, 1},
      {"2D3", false, 2},
      {"2D3", true, 2000},
      {"0.1", false, 0.1},
      {"123456789012345678901234567890", false, 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001", false, 1e-30},
      {"1E400", false, HUGE_VAL},
      {"-1E400", false, -HUGE_VAL},
      {"1E-400", false, 0},
      {"0000000000000000000000000000000000001", false, 1},
  };
  for (const auto& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(readDecimal(t.data(), t.size(), c.d), c.value) << c.text;
  }
}

}  // namespace q7
