#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "expr/mbf.h"
#include "expr_fixture.h"
#include "platform/clock.h"

namespace q7::test {

struct EvalCase {
  const char* equation;
  const char* expected;
};

// A, B, CITY, PRICE, NAME, BORN, OK, NOTES, X
const std::vector<std::string> kRecord = {"   12.50", "       3", "Paris",      "  150.00", "SMITH",
                                          "19860704", "T",        "0000000001", "ab"};

void expectAll(ExprContext& context, const std::vector<EvalCase>& cases) {
  for (const EvalCase& c : cases)
    EXPECT_EQ(evaluated(context, c.equation), c.expected) << c.equation;
}

TEST(EvaluateEquation, ComputesOperators) {
  ExprContext context = fixtureContext(kRecord);
  expectAll(context, {
                         {"A+B*2", "N 18.50 dec=2"},
                         {"2^3^2", "N 64 dec=0"},
                         {"2**0.5", "N 1.4 dec=1"},
                         {"-A", "N -12.50 dec=2"},
                         {"A-B", "N 9.50 dec=2"},
                         {"7/2", "N 4 dec=0"},  // 3.5 written with no decimals
                         {"7.0/2", "N 3.5 dec=1"},
                         {"1/0", "eval error: 6"},
                         {"1E30*1E30", "trap: 6"},
                         {"1E38+1E38", "trap: 6"},
                         {"'AB  '-'CD'", "C \"ABCD\""},
                         {"'AB  '+'CD'", "C \"AB  CD\""},
                         {"NAME+CITY", "C \"SMITH     Paris     \""},
                         {"BORN+1", "D 19860705 (2446617)"},
                         {"1+BORN", "D 19860705 (2446617)"},
                         {"BORN-1", "D 19860703 (2446615)"},
                         {"BORN-BORN", "N 0 dec=0"},
                         {"DATE()-DATE()", "N 0 dec=0"},
                         {"OK.AND..F.", "L N"},
                         {"OK.OR..F.", "L Y"},
                         {".NOT.OK", "L N"},
                         {"'a'$'cat'", "L Y"},
                         {"'cat'$'a'", "L N"},
                         {"''$'x'", "L Y"},
                         {"''$''", "L N"},
                     });
}

// Texts compare after the left one is cut to the right one's length.
TEST(EvaluateEquation, ComparesByTheComparisonRule) {
  ExprContext context = fixtureContext(kRecord);
  expectAll(context, {
                         {"NAME='SM'", "L Y"},
                         {"'SM'=NAME", "L N"},
                         {"'ABC'='AB'", "L Y"},
                         {"'AB'='ABC'", "L N"},
                         {"'ABC'=''", "L Y"},
                         {"'AB'<'ABC'", "L Y"},
                         {"'AB'#'ABC'", "L Y"},
                         {"'B'>'ABC'", "L Y"},
                         {"'a'>'B'", "L Y"},
                         {"A>B", "L Y"},
                         {"A<=B", "L N"},
                         {"A>=12.5", "L Y"},
                         {"A<>12.5", "L N"},
                         {"BORN<BORN+1", "L Y"},
                         {"OK=.T.", "L Y"},
                         {".F.<.T.", "L Y"},
                         {"NOTES=NOTES", "L Y"},
                         {"ISBLANK(X)=.F.", "L Y"},
                     });
}

TEST(EvaluateEquation, ReadsFieldsByType) {
  ExprContext context = fixtureContext({"", "  7x9", "", "", "", "        ", "y", "", ""});
  expectAll(context,
            {
                {"A", "N 0.00 dec=2"},  // blank number, with the field's decimal count
                {"B", "N 7 dec=0"},     // reading stops at the first character that cannot continue
                {"BORN", "D blank (0)"},
                {"OK", "L Y"},
                {"X", "C \"     \""},  // padded to the width
                {"LEN(NAME)", "N 10 dec=0"},
            });
  context.record.texts[7] = " ";
  context.record.texts[5] = "A NAME LONGER THAN TEN";
  expectAll(context, {{"OK", "L N"}, {"NAME", "C \"A NAME LON\""}});
}

TEST(EvaluateEquation, CutsFieldsFromARecordImage) {
  ExprContext context = fixtureContext();
  std::string image = fixtureImage(kRecord);
  context.record.setImage(image);
  expectAll(context, {{"A+B*2", "N 18.50 dec=2"},
                      {"UPPER(TRIM(NAME))+CITY", "C \"SMITHParis     \""},
                      {"IIF(PRICE>100,'HIGH','LOW')", "C \"HIGH\""},
                      {"X", "C \"ab   \""}});
  // An image shorter than the record reads the missing bytes as blanks.
  context.record.setImage(std::string_view(image).substr(0, 68));
  expectAll(context, {{"X", "C \"ab   \""}, {"NOTES", "M \"0000000001\""}});
  context.record.setImage(std::string_view(image).substr(0, 60));
  expectAll(context, {{"X", "C \"     \""}, {"NOTES", "M \"0000000   \""}});
}

// Entries after the database's fields, referred to by number from code compiled elsewhere.
TEST(EvaluateEquation, ReadsExtraEntriesAfterTheDatabaseFields) {
  ExprContext context = fixtureContext(kRecord);
  addField(context.tables, "TOTAL", 'N', 10, 2);
  context.record.texts.push_back("  5.5");
  EXPECT_EQ(evaluated(context, "TOTAL*2"), "N 11.00 dec=2");
  std::string image = fixtureImage(kRecord);
  context.record.setImage(image);
  EXPECT_EQ(evaluated(context, "TOTAL+A"), "N 18.00 dec=2");
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

std::string numberItem(double x) {
  unsigned char b[8];
  writeMbf(mbfFromDouble(x), b);
  return bytes({0xF3, 0}) + std::string(reinterpret_cast<char*>(b), 8);
}

int evalError(ExprContext& context, const std::string& code) {
  return evaluateEquation(code, context).error;
}

TEST(EvaluateEquation, RefusesCodeThatIsNotWellFormed) {
  ExprContext context = fixtureContext(kRecord);
  std::string one = numberItem(1);
  struct {
    std::string code;
    int error;
  } cases[] = {
      {"", 1},
      {bytes({0x90}), 5},
      {one + one, 9},
      {bytes({0xF7}), 2},
      {bytes({0x00}), 2},
      {one + one + bytes({0x7F}), 2},
      {bytes({0xD0}), 2},
      {bytes({0xD0, 0}), 2},
      {bytes({0xD0, 61}), 2},
      {bytes({0xD0, 3}), 5},        // LEN with nothing on the stack
      {one + bytes({0xD0, 3}), 3},  // LEN of a number
      {bytes({0xF2, 'a', 0}) + one + bytes({0x90}), 3},
      {bytes({0xF3, 0, 0, 0}), 2},  // a constant cut short
      {bytes({0xF4, 0, 0}), 2},
      {bytes({0xF5, 'C', 0}), 2},
      {bytes({0xF5, 'C', 0, 0}), 7},   // field 0
      {bytes({0xF5, 'C', 0, 10}), 7},  // beyond the field table
      {bytes({0xF1, 0xB0}), 3},
      {bytes({0xF2, 'a'}), 0},  // a text constant runs to the end of the code
      {bytes({0xF5, 'N', 0, 1, 0xF5, 'N', 0, 2}), 9},
      {bytes({0xF5, 'N', 0, 1, 0xF5, 'N', 0, 12, 0x90}), 7},
      {bytes({0xF5, 'N', 0, 1}) + numberItem(0) + bytes({0xA1}), 6},
  };
  for (const auto& c : cases) EXPECT_EQ(evalError(context, c.code), c.error) << hexBytes(c.code);
}

TEST(EvaluateEquation, KeepsToTheStackLimit) {
  ExprContext context = fixtureContext(kRecord);
  std::string code;
  for (int i = 0; i < 20; ++i) code += numberItem(i);
  for (int i = 0; i < 19; ++i) code += bytes({0x90});
  EvalResult r = evaluateEquation(code, context);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.number, 190);
  EXPECT_EQ(evalError(context, numberItem(0) + code), 4);
  context.tables.evalStackLimit = 1;
  EXPECT_EQ(evalError(context, numberItem(1) + numberItem(2) + bytes({0x90})), 0);
  EXPECT_EQ(evalError(context, numberItem(1) + numberItem(2) + numberItem(3)), 4);
}

TEST(EvaluateEquation, DeliversTheResultForms) {
  ExprContext context = fixtureContext(kRecord);
  CompiledEquation c = compileEquation("A*2", context.tables);
  EvalResult r = evaluateEquation(c.code, context);
  EXPECT_EQ(r.type, 'N');
  EXPECT_EQ(r.number, 25);
  EXPECT_EQ(r.decimals, 2);
  EXPECT_EQ(hexBytes(r.text), "00 00 00 00 00 00 48 85");
  r = evaluateEquation(compileEquation("OK", context.tables).code, context);
  EXPECT_EQ(r.text, "Y");
  EXPECT_EQ(r.number, 1);
  r = evaluateEquation(compileEquation("BORN", context.tables).code, context);
  EXPECT_EQ(r.number, 2446616);
  EXPECT_NEAR(evaluateEquation(compileEquation("2^0.5", context.tables).code, context).number,
              1.41421356237, 1e-11);
  // A failed evaluation leaves nothing of a result behind.
  evaluateEquation(compileEquation("1/0", context.tables).code, context, r);
  EXPECT_EQ(r.error, 6);
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.text, "");
}

// A constant of the code is delivered in the form it was written with, even where its lowest
// bits are more than a double holds; arithmetic delivers the form of the double it computed,
// and results below the smallest magnitude go to the nearest of zero and the smallest.
TEST(EvaluateEquation, DeliversNumberFormsAsWrittenOrComputed) {
  ExprContext context = fixtureContext(kRecord);
  // 1 and 5/8 of a double's last place, which arithmetic rounds to 1 + 2^-52
  const std::string fine = bytes({0x05, 0, 0, 0, 0, 0, 0, 0x81});
  const std::string zero = bytes({0xFF, 1, 2, 3, 4, 5, 0xFF, 0x00});
  const std::string tiny = numberItem(std::ldexp(1.0, -100));
  struct {
    std::string code;
    const char* form;
  } cases[] = {
      {bytes({0xF3, 0}) + fine, "05 00 00 00 00 00 00 81"},
      {bytes({0xF3, 0}) + zero, "FF 01 02 03 04 05 FF 00"},
      {bytes({0xF1, 0xF3, 0}) + fine + numberItem(2) + bytes({0xD0, 47}),
       "05 00 00 00 00 00 00 81"},
      {bytes({0xF3, 0}) + fine + numberItem(0) + bytes({0x90}), "08 00 00 00 00 00 00 81"},
      {bytes({0xF3, 0}) + zero + bytes({0xB0}), "00 00 00 00 00 00 00 00"},
      {tiny + tiny + bytes({0xA0}), "00 00 00 00 00 00 00 00"},  // 2^-200
      {tiny + numberItem(std::ldexp(1.5, -29)) + bytes({0xA0}), "00 00 00 00 00 00 00 01"},
      {numberItem(-1) + tiny + numberItem(std::ldexp(1.5, -29)) + bytes({0xA0, 0xA0}),
       "00 00 00 00 00 00 80 01"},
  };
  for (const auto& c : cases) {
    EvalResult r = evaluateEquation(c.code, context);
    EXPECT_EQ(r.error, 0) << hexBytes(c.code);
    EXPECT_EQ(hexBytes(r.text), c.form) << hexBytes(c.code);
  }
}

TEST(EvaluateEquation, SharesTheInvertFlags) {
  ExprContext context = fixtureContext(kRecord);
  EXPECT_EQ(evaluated(context, "INVERT('AB')"), "C \"\\xBE\\xBD\"");
  EXPECT_TRUE(context.invertUsed);
  EXPECT_EQ(evaluated(context, "'AB'"), "C \"AB\"");
  EXPECT_FALSE(context.invertUsed);
  context.suppressInvert = true;
  EXPECT_EQ(evaluated(context, "INVERT('AB')"), "C \"AB\"");
  EXPECT_TRUE(context.invertUsed);
  EXPECT_EQ(evaluated(context, "INVERT(A)"), "N 12.50 dec=2");
  context.suppressInvert = false;
  expectAll(context, {{"INVERT(5)", "N -5 dec=0"},
                      {"INVERT(A)", "N -12.50 dec=2"},
                      {"BORN-INVERT(BORN)", "N 4893232 dec=0"},
                      {"INVERT(OK)", "L N"},
                      {"INVERT(NAME)=INVERT('SM')", "L Y"}});
}

// A context keeps the codes it decoded and finds them again by their bytes: a code buffer
// rewritten in place, more codes than the context keeps, and a field table that grows after
// a code was first run all give what a fresh context gives.
TEST(EvaluateEquation, DecodesAgainWhateverChangedSinceTheLastRun) {
  ExprContext context = fixtureContext(kRecord);
  std::string code = compileEquation("A+B", context.tables).code;
  EXPECT_EQ(evaluateEquation(code, context).number, 15.5);
  std::string other = compileEquation("A-B", context.tables).code;
  ASSERT_EQ(other.size(), code.size());
  std::memcpy(code.data(), other.data(), code.size());
  EXPECT_EQ(evaluateEquation(code, context).number, 9.5);

  std::vector<std::string> codes;
  for (int i = 0; i < 40; ++i)
    codes.push_back(compileEquation("A*" + std::to_string(i), context.tables).code);
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 40; ++i) EXPECT_EQ(evaluateEquation(codes[i], context).number, 12.5 * i);

  std::string tenth = bytes({0xF5, 'N', 0, 10});
  EXPECT_EQ(evalError(context, tenth), 7);
  addField(context.tables, "EXTRA", 'N', 4, 1);
  context.record.texts.resize(11);
  context.record.texts[10] = " 2.5";
  EXPECT_EQ(evaluateEquation(tenth, context).number, 2.5);
  context.tables.evalStackLimit = 0;
  EXPECT_EQ(evalError(context, compileEquation("A+B", context.tables).code), 4);
}

}  // namespace q7::test
