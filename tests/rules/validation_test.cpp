// The meaning of each rule attribute as a test or a transformation of a value.
#include <gtest/gtest.h>

#include "expr/dates.h"
#include "fieldrules/validation.h"

namespace q7::test {
namespace {

struct MaskCase {
  const char* mask;
  int width;
  const char* value;
  bool passes;
};

TEST(MaskTest, CharacterClassesSignAndPoint) {
  const MaskCase cases[] = {
      {"999", 3, "-12", true},
      {"999", 3, "1-2", false},
      {"999", 3, "1.5", true},
      {"999", 3, "12", true},  // the value ends first
      {"999", 3, "+12", true},
      {"9999", 4, "1.5.", false},  // a second point
      {"9999", 4, "-1.5", true},
      {"9999", 4, "--15", false},  // a sign only at the first numeric position
      {"AAA", 3, "AbC", false},
      {"aaa", 3, "AbC", true},
      {"aaa", 3, "Ab1", false},
      {"NNN", 3, "A1b", true},
      {"NNN", 3, "A-b", true},  // the first position tested as numeric takes the sign
      {"NNN", 3, "A--", false},
      {"(999) 999-9999", 14, "(503) 555-1212", true},
      {"(999) 999-9999", 14, "x503y 555z1212", true},  // only the "9" positions are tested
      {"(999) 999-9999", 14, "(503) 5a5-1212", false},
      {"999", 3, "1 2", false},  // a blank under "9"
      {"A", 1, " ", false},
      {"a", 1, "\xE9", false},  // codes above 127 are no letters
      {"9", 1, "\xB2", false},
      {"XYZ", 3, "   ", true},  // other mask characters take anything
      {"999", 2, "12x", true},  // only the field's width is tested
      {"", 5, "abc", true},
      {"99 99 9999", 8, "19860704", true},  // a date as stored under the date mask
      {"99 99 9999", 8, "        ", false},
  };
  for (const MaskCase& c : cases)
    EXPECT_EQ(maskTest(c.mask, c.width, c.value), c.passes) << c.mask << " / " << c.value;
}

TEST(TemplateTest, NeedsAnEntryPositionWhenItFillsTheField) {
  EXPECT_FALSE(templateAcceptable(5, "ABCDE"));
  EXPECT_FALSE(templateAcceptable(5, "ABCDEF"));
  EXPECT_TRUE(templateAcceptable(5, "AB DE"));
  EXPECT_TRUE(templateAcceptable(5, "ABCD"));  // the fifth position is free
  EXPECT_TRUE(templateAcceptable(5, ""));
  EXPECT_FALSE(templateAcceptable(3, "|||"));  // a fixed blank is no entry position
}

struct CaseCase {
  int code;
  const char* value;
  const char* converted;
};

TEST(ApplyCase, OnlyLettersChangeAndPlacesStay) {
  const CaseCase cases[] = {
      {0, "big RED dog", "big RED dog"},
      {1, "big red dog 3x", "BIG RED DOG 3X"},
      {2, "big red", "Big red"},
      {2, " big", " big"},  // the first character is a blank
      {3, "rock'n roll", "Rock'n Roll"},
      {3, "semi-final", "Semi-Final"},
      {3, "3rd street", "3rd Street"},
      {3, "o'NEIL mcDONALD", "O'NEIL McDONALD"},
      {4, "BIG Red", "big red"},
      {5, "BIG RED DOG", "Big red dog"},
      {6, "BIG RED DOG", "Big Red Dog"},
      {6, "  BIG.RED  ", "  Big.Red  "},
      {1, "caf\x82", "CAF\x90"},  // café: the code page's capital of é
      {4, "\x90T\x90", "\x82t\x82"},
      {3, "a\x82z \x82t\x82", "A\x82z \x90t\x82"},  // é inside a word and starting one
      {1, "\x85\xB0", "\x85\xB0"},                  // à has no capital; box drawing is no letter
  };
  for (const CaseCase& c : cases)
    EXPECT_EQ(applyCase(c.code, c.value), c.converted) << c.code << " " << c.value;
}

TEST(RequiredTest, BlanksAndControlCharactersAreEmpty) {
  EXPECT_FALSE(requiredTest(""));
  EXPECT_FALSE(requiredTest("     "));
  EXPECT_FALSE(requiredTest(std::string(" \0\t ", 4)));
  EXPECT_TRUE(requiredTest("  x  "));
  EXPECT_TRUE(requiredTest("0"));
}

TEST(RangeTest, BoundsPassAndDatesCompareByDayNumber) {
  EXPECT_TRUE(rangeTest('N', 1, 10, "     1"));
  EXPECT_TRUE(rangeTest('N', 1, 10, "    10"));
  EXPECT_FALSE(rangeTest('N', 1, 10, "     0"));
  EXPECT_FALSE(rangeTest('N', 1, 10, "  10.5"));
  EXPECT_TRUE(rangeTest('N', -5, -1, "  -2.5"));
  EXPECT_FALSE(rangeTest('N', 1, 10, "      "));  // a blank number reads as 0
  const double july4 = dayNumberFromText("19860704");
  EXPECT_TRUE(rangeTest('D', july4, july4 + 30, "19860704"));
  EXPECT_TRUE(rangeTest('D', july4, july4 + 30, "19860803"));
  EXPECT_FALSE(rangeTest('D', july4, july4 + 30, "19860804"));
  EXPECT_FALSE(rangeTest('D', july4, july4 + 30, "19860703"));
  EXPECT_FALSE(rangeTest('D', july4, july4 + 30, "        "));  // a blank date is day 0
}

TEST(LogicalDefault, EmptyOrOneOfTFYN) {
  for (const char* ok : {"", "T", "F", "Y", "N"}) EXPECT_TRUE(logicalDefaultAcceptable(ok)) << ok;
  for (const char* refused : {"X", "t", "TT", " "})
    EXPECT_FALSE(logicalDefaultAcceptable(refused)) << refused;
}

struct CalculatedCase {
  const char* formula;
  char type;
  int width, decimals;
  Calculated outcome;
  const char* text;
};

TEST(CalculatedValue, StoredAsTheFieldHoldsItOrNotAtAll) {
  using enum Calculated;
  const CalculatedCase cases[] = {
      {"2/3", 'N', 6, 2, stored, "  0.67"},
      {"-2.345", 'N', 8, 2, stored, "   -2.35"},
      {"99999", 'N', 5, 0, stored, "99999"},
      {"123456", 'N', 5, 0, tooWide, "keep"},  // never a row of stars
      {"-1000", 'N', 6, 2, tooWide, "keep"},   // -1000.00 needs eight places
      {"CTOD('07/04/1986')", 'D', 8, 0, stored, "19860704"},
      {"CTOD('')", 'D', 8, 0, stored, "        "},
      {"'ABCDEFG'", 'C', 4, 0, stored, "ABCD"},
      {"'AB'", 'C', 4, 0, stored, "AB  "},
      {"1 < 2", 'L', 1, 0, stored, "T"},
      {"'1'", 'N', 4, 0, failed, "keep"},  // a value of another type than the field's
      {"VAL('x')/0 > 1", 'L', 1, 0, failed, "keep"},
      {"SUBSTR('abc',0,2)", 'C', 4, 0, failed, "keep"},
  };
  for (const CalculatedCase& c : cases) {
    ExprContext context;
    const CompiledEquation compiled = compileEquation(c.formula, context.tables);
    ASSERT_EQ(compiled.error, 0) << c.formula;
    EvalResult result;
    std::string stored = "keep";
    EXPECT_EQ(calculateField(compiled.code, c.type, c.width, c.decimals, context, result, stored),
              c.outcome)
        << c.formula;
    EXPECT_EQ(stored, c.text) << c.formula;
    EXPECT_EQ(result.error != 0, c.outcome != Calculated::stored) << c.formula;
  }
}

}  // namespace
}  // namespace q7::test
