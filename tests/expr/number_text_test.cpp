/*
 * Checks the conversions between doubles and decimal text in both directions. Rounding is tested
 * as text and as number from the same cases, so the two results must agree. Reading is tested
 * first on readDecimal with known values; readDecimal then serves as the reference for the faster
 * readFieldDecimal, on chosen shapes and on random texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "expr/number_text.h"

namespace q7 {

// Halves go away from zero: 2.125, which a double holds exactly, becomes 2.13, and -2.5 becomes
// -3. A negative number that rounds to zero loses its sign, so -0.001 with 2 decimals is "0.00".
TEST(RoundingRule, WritesTheWholeNumberWithItsDecimals) {
  struct {
    double x;
    int p;
    const char* text;
    double number;
  } cases[] = {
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
  // The decimals are capped at kMaxTextDecimals; the other 2 characters are the digit 1 and the
  // point.
  EXPECT_EQ(roundedText(1, 400).size(), 2u + kMaxTextDecimals);
  // A huge number of decimals must leave the value as it is and not overflow while scaling.
  EXPECT_EQ(roundedNumber(1.5, 30000), 1.5);
}

// Reading stops at the first character that cannot continue the number, and a text without digits
// is 0. An exponent letter counts only when digits follow, so "1E+" is 1. The flag d makes D an
// exponent letter too: "2D3" is 2 without it and 2000 with it. Too large a number becomes an
// infinity with its sign, not an error.
TEST(DecimalReading, ReadsFieldTextsAndVal) {
  struct {
    const char* text;
    bool d;
    double value;
  } cases[] = {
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

// The field reading takes shortcuts for the usual shape of a number field; every text must
// still read as readDecimal reads it, to the last bit. The text is the whole buffer, so a
// read past its end shows under the sanitizers.
TEST(ReadFieldDecimal, ReadsEveryTextAsReadDecimalDoes) {
  auto expectSame = [](const std::string& text) {
    std::vector<char> exact(text.begin(), text.end());
    double fast = readFieldDecimal(exact.data(), exact.size());
    double general = readDecimal(exact.data(), exact.size(), false);
    // Bytes are compared because == takes 0.0 and -0.0 as equal, and texts such as "-0" must agree
    // in the sign too.
    EXPECT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << "[" << text << "]";
  };
  const char* shapes[] = {"",
                          " ",
                          "        ",
                          "   1234.56",
                          "     789",
                          "-1.5",
                          "  -0.00",
                          "-0",
                          "0",
                          ".5",
                          "5.",
                          "-.25",
                          "+3",
                          " 1e5",
                          "1E-3",
                          "12 34",
                          "1234 ",
                          "-",
                          ".",
                          "-.",
                          "9.9.9",
                          "1,5",
                          "12345678",
                          "123456789012345",
                          "1234567890123456",
                          "12345678901234567890",
                          "       1234567.1",
                          "00000001",
                          "\x01\x02"
                          "12",
                          "12\x80",
                          "\t\t42",
                          "1234.5678",
                          "99999999.99999",
                          "  123456789012.5",
                          "-12345678",
                          "4294967296",
                          "18446744073709551616"};
  for (const char* s : shapes) expectSame(s);
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(11);
  // Three blanks make a blank likelier than any other single character here. The control character
  // is the last one drawn, since the index below leaves out the closing zero.
  const char alphabet[] = "   0123456789.-+eE\x01";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 20, ' ');
    // Between no blanks and a text of nothing but blanks; lengths run from 0 to 19.
    std::size_t blanks = random() % (text.size() + 1);
    // Three draws in four are plain digits, which keeps most texts close to real numbers, and the
    // rest can put a sign, a point or a blank anywhere.
    for (std::size_t j = blanks; j < text.size(); ++j)
      text[j] = random() % 4 ? static_cast<char>('0' + random() % 10)
                             : alphabet[random() % (sizeof alphabet - 1)];
    expectSame(text);
  }
}

}  // namespace q7
