/*
 * Feeds equation texts to compiled() and compares the string it returns: the byte code in hex with
 * the letter of the result type, or a parse error and its number. Whole codes come first, then
 * function variants, text clean-up, number forms, errors, result types and the limits on nesting,
 * stacks and field numbers. Tests that need other limits or names change a local ExprTables and
 * pass it as the second argument.
 */
#include <gtest/gtest.h>

#include "expr_fixture.h"

namespace q7::test {

// How expected is matched depends on the test: as the whole result, its start, the last code bytes
// or the type letter alone.
struct CompileCase {
  const char* equation;
  const char* expected;
};

// Byte code of the worked examples and of each kind of item.
TEST(CompileEquation, EmitsTheByteCode) {
  // Operators follow their operands: A+B*2 gives field 1, field 2, the constant 2, then A0 for the
  // product and 90 for the sum. F5 is followed by the type letter, a zero and the field number, F3
  // by a decimal count and eight number bytes. Powers group from the left: 2^3^2 emits a C0 before
  // the last 2, so it means (2^3)^2.
  const CompileCase cases[] = {
      {"A+B*2", "F5 4E 00 01 F5 4E 00 02 F3 00 00 00 00 00 00 00 00 82 A0 90 : N"},
      {"LEFT(NAME,3)", "F5 43 00 05 F3 00 00 00 00 00 00 00 40 82 D0 33 : C"},
      {".T..AND..N.", "F1 F0 50 : L"},
      {"'ab'", "F2 61 62 00 : C"},
      {"[x'y]", "F2 78 27 79 00 : C"},
      {"\\a\"b\\", "F2 61 22 62 00 : C"},
      {"'open", "F2 6F 70 65 6E 00 : C"},
      {"1.5", "F3 01 00 00 00 00 00 00 40 81 : N"},
      {"-5", "F3 00 00 00 00 00 00 00 20 83 B0 : N"},
      {"BORN", "F5 44 00 06 : D"},
      {"OK.OR.OK", "F5 4C 00 07 F5 4C 00 07 40 : L"},
      {"NOTES=NOTES", "F5 4D 00 08 F5 4D 00 08 72 : L"},
      {"2^3^2",
       "F3 00 00 00 00 00 00 00 00 82 F3 00 00 00 00 00 00 00 40 82 C0 "
       "F3 00 00 00 00 00 00 00 00 82 C0 : N"},
      {"2*-3", "F3 00 00 00 00 00 00 00 00 82 F3 00 00 00 00 00 00 00 40 82 B0 A0 : N"},
      {"OK.AND..NOT.OK", "F5 4C 00 07 F5 4C 00 07 60 50 : L"},
      {"X$CITY", "F5 43 00 09 F5 43 00 03 76 : L"},
      {"A#B", "F5 4E 00 01 F5 4E 00 02 73 : L"},
      {"A<>B", "F5 4E 00 01 F5 4E 00 02 73 : L"},
      {"A>=B", "F5 4E 00 01 F5 4E 00 02 74 : L"},
      {"A**B", "F5 4E 00 01 F5 4E 00 02 C0 : N"},
      {"RECNO()", "D0 0F : N"},
      {"LEN(LEFT(X,2))", "F5 43 00 09 F3 00 00 00 00 00 00 00 00 82 D0 33 D0 03 : N"},
      {"(A+B)*A", "F5 4E 00 01 F5 4E 00 02 90 F5 4E 00 01 A0 : N"},
      {"A-B/A", "F5 4E 00 01 F5 4E 00 02 F5 4E 00 01 A1 91 : N"},
  };
  for (const CompileCase& c : cases) EXPECT_EQ(compiled(c.equation), c.expected) << c.equation;
}

// The argument count picks SUBSTR and STR variants; the rest of the code is the same.
TEST(CompileEquation, ChoosesVariantsByArgumentCount) {
  const CompileCase cases[] = {
      {"SUBSTR(X,2)", "D0 0A"},    {"SUBSTR(X,2,3)", "D0 0B"}, {"STR(A)", "D0 2C"},
      {"STR(A,8)", "D0 2D"},       {"STR(A,8,2)", "D0 2E"},    {"IIF(OK,1,2)", "D0 2F"},
      {"IF(OK,1,2)", "D0 20"},     {"RTRIM(X)", "D0 3A"},      {"TRIM(X)", "D0 06"},
      {"REPLICATE(X,2)", "D0 29"}, {"len (x)", "D0 03"},
  };
  for (const CompileCase& c : cases) {
    std::string out = compiled(c.equation);
    // The type letter is copied from the result itself, so this checks the last code bytes but not
    // the type.
    EXPECT_TRUE(out.ends_with(std::string(c.expected) + " : " + out.back()))
        << c.equation << " " << out;
  }
}

// Blanks, small letters and comments do not change the code; quoted texts keep theirs.
TEST(CompileEquation, NormalisesTheText) {
  const std::pair<const char*, const char*> same[] = {
      {"ok.and.ok", "OK.AND.OK"}, {"OK .AND. OK", "OK.AND.OK"}, {"OK . and . OK", "OK.AND.OK"},
      {"na me", "NAME"},          {"LEN(X);note", "LEN(X)"},    {"5 6", "56"},
      {"a+b ; 'x'", "A+B"},       {"LEN(x)", "LEN (X)"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(compiled(a), compiled(b)) << a;
  EXPECT_EQ(compiled("'abc def'"), "F2 61 62 63 20 64 65 66 00 : C");
  // Inside quotes a semicolon is text, byte 3B, and starts no comment.
  EXPECT_EQ(compiled("LEN('a;b')"), "F2 61 3B 62 00 D0 03 : N");
  // The length is passed because a plain literal would end at the zero byte; the compiler must
  // stop there and ignore the +1.
  EXPECT_EQ(compiled(std::string("X\0+1", 4)), compiled("X"));
}

TEST(CompileEquation, ReadsNumbersAndTheirDecimalCounts) {
  const CompileCase cases[] = {
      {".5", "F3 01 00 00 00 00 00 00 00 80 : N"},
      {"1E5", "F3 00 00 00 00 00 00 50 43 91 : N"},  // 100000
      {"1.5E3", "F3 02 00 00 00 00 00 80 3B 8B : N"},
      {"0.12345678901234567890", "F3 10 "},  // decimal count capped at 16
      {"255", "F3 00 00 00 00 00 00 00 7F 88 : N"},
      {"1.2.3", "parse error: 9"},
      {"1E5E3", "parse error: 9"},
      {"1E+-5", "parse error: 9"},
      {"1E5.3", "parse error: 9"},
      {".", "parse error: 9"},
      {"1E39", "parse error: 8"},
      {"E5", "parse error: 7"},
      {"1.AND.OK", "parse error: 11"},  // the number 1, .AND., OK
  };
  for (const CompileCase& c : cases) {
    std::string out = compiled(c.equation);
    // Only as many characters as expected holds are compared, so the long fraction checks its
    // count byte, hex 10, and not its number bytes.
    EXPECT_EQ(out.substr(0, std::string(c.expected).size()), c.expected) << c.equation;
  }
  // The plus belongs to the exponent, while the minus after the exponent's digits is a
  // subtraction.
  EXPECT_EQ(compiled("1E+5-3"), compiled("100000-3"));
}

TEST(CompileEquation, ReportsParseErrors) {
  // A minus may follow * but not ^, and .NOT. may follow .AND. but not =; otherwise the operator
  // before it lacks its operand, error 10. Too few arguments give 13, but the surplus one in
  // MAX(1,2,3) gives 12, as do two values side by side.
  const CompileCase cases[] = {
      {"", "parse error: 1"},
      {"   ", "parse error: 1"},
      {";just a note", "parse error: 1"},
      {"()", "parse error: 12"},
      {"(1,2)", "parse error: 12"},
      {"'a''b'", "parse error: 12"},
      {"ABS(5", "parse error: 4"},
      {"5)", "parse error: 4"},
      {"(5))", "parse error: 4"},
      {",5", "parse error: 3"},
      {"*5", "parse error: 3"},
      {"1+", "parse error: 10"},
      {"-", "parse error: 10"},
      {"2^-1", "parse error: 10"},
      {"OK=.NOT.OK", "parse error: 10"},
      {"+5", "parse error: 7"},
      {"5+?", "parse error: 7"},
      {"NOSUCH", "parse error: 7"},
      {"LEFT(X)", "parse error: 13"},
      {"STUFF(X,1,2)", "parse error: 13"},
      {"IIF(OK,1)", "parse error: 13"},
      {"MAX(1,2,3)", "parse error: 12"},
      {"ABCDEFGHIJ(1)", "parse error: 7"},  // ten letters before "(" are never a function
      {"30-BORN", "parse error: 11"},
      {"'AB'*2", "parse error: 11"},
      {"IIF(A>1,'a',2)", "parse error: 11"},
      {"IIF(1,'a','b')", "parse error: 11"},
      {"LEN(5)", "parse error: 11"},
      {".NOT.5", "parse error: 11"},
      {"-'A'", "parse error: 11"},
      {"BORN=1", "parse error: 11"},
      {"NOTES+'a'", "parse error: 11"},
  };
  // The whole string is compared, so error 1 cannot pass for 10 to 14.
  for (const CompileCase& c : cases) EXPECT_EQ(compiled(c.equation), c.expected) << c.equation;
}

TEST(CompileEquation, GivesTheResultType) {
  // A date plus or minus a number stays a date, and two dates subtract to a number. IIF takes the
  // type of its branches, INVERT that of its argument.
  const CompileCase cases[] = {
      {"DATE()+30", "D"},        {"30+DATE()", "D"},     {"DATE()-CTOD('01/01/90')", "N"},
      {"BORN-30", "D"},          {"'AB'+'CD'", "C"},     {"'AB'-'CD'", "C"},
      {"IIF(A>1,'a','b')", "C"}, {"INVERT(NAME)", "C"},  {"INVERT(BORN)", "D"},
      {"ISBLANK(X)=.F.", "L"},   {"SUBSTR(X,1,2)", "C"}, {"STUFF(X,1,2,'ab')", "C"},
      {"AT('a',X)", "N"},        {"ROUND(A,2)", "N"},    {"CDOW(BORN)", "C"},
      {"DELETED()", "L"},        {"STR(A,8,2)", "C"},    {"ZBLANK(A)", "C"},
  };
  for (const CompileCase& c : cases) {
    std::string out = compiled(c.equation);
    EXPECT_TRUE(out.ends_with(std::string(" : ") + c.expected)) << c.equation << " " << out;
  }
}

// Wraps inner in depth pairs of parentheses: nested(2, "1") is ((1)). The depth must not be
// negative, as the cast would make it huge.
std::string nested(int depth, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), '(') + inner +
         std::string(static_cast<std::size_t>(depth), ')');
}

TEST(CompileEquation, LimitsNestingToNineteen) {
  EXPECT_EQ(compiled(nested(19, "1")), "F3 00 00 00 00 00 00 00 00 81 : N");
  EXPECT_EQ(compiled(nested(20, "1")), "parse error: 14");
  // A call is a level too; it takes two of the 26 operator stack entries.
  EXPECT_TRUE(compiled("ABS(" + nested(18, "1") + ")").ends_with(": N"));
  // The call and 19 parentheses make 20 levels, one too many.
  EXPECT_EQ(compiled("ABS(" + nested(19, "1") + ")"), "parse error: 14");
  std::string calls;
  for (int i = 0; i < 13; ++i) calls += "ABS(";
  EXPECT_TRUE(compiled(calls + "1" + std::string(13, ')')).ends_with(": N"));
  // Fourteen calls are within the nesting limit but need 28 operator entries, so the stack error
  // comes first; the 13 calls above fill exactly 26.
  EXPECT_EQ(compiled("ABS(" + calls + "1" + std::string(14, ')')), "parse error: 2");
}

TEST(CompileEquation, TakesTheOperatorStackLimitFromTheTables) {
  ExprTables tables = fixtureTables();
  tables.operatorStackLimit = 2;                                 // three entries
  EXPECT_EQ(compiled("A+(B*A)", tables).substr(0, 5), "F5 4E");  // +, (, *
  // Here +, (, * and the inner ( would all be pending at once, four entries where three fit.
  EXPECT_EQ(compiled("A+(B*(A))", tables), "parse error: 2");
  tables.operatorStackLimit = 99;  // never beyond the 26 entries there are
  EXPECT_EQ(compiled(nested(19, "1"), tables).substr(0, 5), "F3 00");
}

// More than 26 pending operands would overrun the type stack: refused as a stack overflow.
TEST(CompileEquation, RefusesMoreThanTwentySixPendingOperands) {
  std::string list = "(1";
  // The parenthesis stays open so that the checks below can close the list at 26 values or add a
  // 27th.
  for (int i = 2; i <= 26; ++i) list += "," + std::to_string(i);
  EXPECT_EQ(compiled(list + ")"), "parse error: 12");  // 26 fit, and are too many at the end
  EXPECT_EQ(compiled(list + ",27)"), "parse error: 2");
}

TEST(CompileEquation, FindsFunctionsByTheirNames) {
  ExprTables tables = fixtureTables();
  addField(tables, "REPLICATE", 'C', 3, 0);
  tables.databaseFieldCount = 10;
  EXPECT_TRUE(compiled("REPLICATE('a',2)", tables).ends_with("D0 29 : C"));
  // Without a parenthesis after it, the same name is the field just added, number 10 or hex 0A.
  EXPECT_EQ(compiled("REPLICATE", tables), "F5 43 00 0A : C");
  // Names come from the tables' function table, in number order.
  tables.functions.names[3] = "SIZE(";
  // The index in names is the function number, so the renamed entry still compiles to D0 03, and
  // the old name is unknown.
  EXPECT_EQ(compiled("SIZE(X)", tables), "F5 43 00 09 D0 03 : N");
  EXPECT_EQ(compiled("LEN(X)", tables), "parse error: 7");
}

// The code holds a field number in one byte: field 255 is the last one it can name.
TEST(CompileEquation, NamesFieldsUpToNumber255) {
  ExprTables tables;
  for (int k = 1; k <= 256; ++k) addField(tables, "F" + std::to_string(k), 'C', 1, 0);
  tables.databaseFieldCount = 256;
  EXPECT_EQ(compiled("F255", tables), "F5 43 00 FF : C");
  EXPECT_EQ(compiled("F256", tables), "parse error: 6");
}

}  // namespace q7::test
