/*
 * Evaluates equations built from the built-in functions and compares each outcome, as one line of
 * text, with the expected line. Every case goes through evaluated(), which compiles against the
 * context's tables and then runs the code, so an expected text can be a value, a parse error, an
 * eval error or a trap. The fixture holds one record and a fixed clock, and some tests change that
 * context between two batches of cases. A changed setting affects just the cases that come after
 * it in the same test.
 */
#include <gtest/gtest.h>

#include "expr_fixture.h"
#include "platform/clock.h"

namespace q7::test {

// The expected text is compared whole, so the type letter, the quotes, the blanks and the dec=
// part all count. "N 2.50 dec=2" differs from "N 2.5 dec=1" though the number is the same.
struct EvalCase {
  const char* equation;
  const char* expected;
};

// Googletest builds a new object for each test, so changes a test makes to context do not reach
// the next one. The clock is not part of the object and has to be put back by hand.
class Functions : public ::testing::Test {
 protected:
  // The Dates cases depend on this moment: DATE() is 20000101, TIME() is 13:05:09, and CTOD takes
  // the parts missing from its text from this day.
  void SetUp() override { setClockForTests(DateTime{2000, 1, 1, 13, 5, 9}); }
  // An empty optional takes the fixed time away again, so that it does not outlast the test.
  void TearDown() override { setClockForTests(std::nullopt); }

  // Uses EXPECT, not ASSERT, so one wrong case does not hide those after it. The equation is added
  // to the message because the failing source line is the same for the whole list.
  void expectAll(const std::vector<EvalCase>& cases) {
    for (const EvalCase& c : cases)
      EXPECT_EQ(evaluated(context, c.equation), c.expected) << c.equation;
  }

  // A, B, CITY, PRICE, NAME, BORN, OK, NOTES, X
  ExprContext context =
      fixtureContext({"    5.00", "", "Paris", "    5.00", "smith jr", "19860704", "F", "", "ab"});
};

// Texts hold at most 254 characters, but the functions reach that limit differently. SPACE(300)
// and a joined text of 250+25 are cut to 254, while REPLICATE('ab',128) would need 256 and is
// error 6; 127 copies make exactly 254 and pass. Number arguments are rounded, not cut:
// SUBSTR('ABC',1.6,1) starts at 2 and gives "B", and CHR(65.5) is character 66. A doubled quote
// does not stand for one quote: 'rock''n' reads as two texts side by side, hence parse error 12.
TEST_F(Functions, Text) {
  expectAll({
      {"ASC('A')", "N 65 dec=0"},
      {"ASC('')", "N 0 dec=0"},
      {"ASC(CHR(200))", "N 200 dec=0"},
      {"AT('b','abcb')", "N 2 dec=0"},
      {"AT('x','abc')", "N 0 dec=0"},
      {"AT('','abc')", "N 1 dec=0"},
      {"AT('','')", "N 0 dec=0"},
      {"LEN('')", "N 0 dec=0"},
      {"LOWER('AbC1[')", "C \"abc1[\""},
      {"UPPER('aBc1{')", "C \"ABC1{\""},
      {"F_UPPER('abc def')", "C \"Abc def\""},
      {"W_UPPER('rock''n roll semi-final')", "parse error: 12"},
      {"W_UPPER(\"rock'n roll semi-final\")", "C \"Rock'n Roll Semi-Final\""},
      {"W_UPPER('1st x_y')", "C \"1st X_y\""},
      {"TRIM(' a  ')+'|'", "C \" a|\""},
      {"RTRIM('a'+CHR(9)+CHR(0))+'|'", "C \"a|\""},
      {"LTRIM('  a ')+'|'", "C \"a |\""},
      {"ISBLANK('')", "L Y"},
      {"ISBLANK(' '+CHR(9))", "L Y"},
      {"ISBLANK(' x')", "L N"},
      {"ISALPHA('q')", "L Y"},
      {"ISALPHA('1')", "L N"},
      {"ISALPHA('')", "L N"},
      {"ISUPPER('Q')", "L Y"},
      {"ISUPPER('q')", "L N"},
      {"ISLOWER('q')", "L Y"},
      {"ISLOWER('')", "L N"},
      {"SPACE(3)+'|'", "C \"   |\""},
      {"LEN(SPACE(300))", "N 254 dec=0"},
      {"SPACE(-2)+'|'", "C \"|\""},
      {"SPACE(40000)", "eval error: 6"},
      {"LEN(REPLICATE('ab',127))", "N 254 dec=0"},
      {"REPLICATE('ab',128)", "eval error: 6"},
      {"REPLICATE('ab',0)", "C \"\""},
      {"REPLICATE('ab',-1)", "eval error: 6"},
      {"REPLICATE('',1000)", "C \"\""},
      {"SUBSTR('ABC',4)", "C \"\""},
      {"SUBSTR('ABC',0)", "eval error: 6"},
      {"SUBSTR('ABC',255)", "eval error: 6"},
      {"SUBSTR('ABC',2,5)", "C \"BC\""},
      {"SUBSTR('ABC',2,0)", "C \"\""},
      {"SUBSTR('ABC',1,-1)", "eval error: 6"},
      {"SUBSTR('ABC',1.6,1)", "C \"B\""},
      {"LEFT('ABC',2)", "C \"AB\""},
      {"LEFT('ABC',0)", "C \"\""},
      {"LEFT('ABC',9)", "C \"ABC\""},
      {"RIGHT('ABC',2)", "C \"BC\""},
      {"RIGHT('ABC',-3)", "C \"\""},
      {"RIGHT('ABC',9)", "C \"ABC\""},
      {"STUFF('ABC',2,1,'xy')", "C \"AxyC\""},
      {"STUFF('ABC',9,0,'x')", "C \"ABCx\""},
      {"STUFF('',1,0,'x')", "C \"x\""},
      {"STUFF('ABC',2,9,'')", "C \"A\""},
      {"STUFF('ABC',0,1,'x')", "eval error: 6"},
      {"STUFF('ABC',1,255,'x')", "eval error: 6"},
      {"WORD('red Q. blue',2)", "C \"Q.\""},
      {"WORD('red Q. blue',3)", "C \"blue\""},
      {"WORD('red Q. blue',4)", "C \"\""},
      {"WORD('a  b',2)", "C \"b\""},
      {"WORD(' x',1)", "C \" \""},
      {"WORD('12/3-4,5 x',1)", "C \"12/3-4,5\""},
      {"WORD('a',0)", "eval error: 6"},
      {"VAL(' -1.5e2x')", "N -150 dec=0"},
      {"VAL('2D3')*1", "N 2000 dec=0"},
      {"VAL('+.5')*10", "N 5 dec=0"},
      {"VAL('abc')", "N 0 dec=0"},
      {"VAL('1E')", "N 1 dec=0"},
      {"VAL('1E999')", "trap: 6"},
      {"CHR(65.4)", "C \"A\""},
      {"CHR(65.5)", "C \"B\""},
      {"CHR(300)", "C \"\\x00\""},
      {"CHR(-1)", "C \"\\x00\""},
      {"CHR(1E30)", "C \"\\x00\""},
      {"UPPER(NAME)", "C \"SMITH JR  \""},
      {"UPPER(TRIM(NAME))+CITY", "C \"SMITH JRParis     \""},
      {"LEN(REPLICATE('abcdefghij',25)+REPLICATE('x',25))", "N 254 dec=0"},
  });
}

// INT goes down, not toward zero, so -2.5 gives -3. MOD follows the same rule: -7 lies 2 above -9,
// the multiple of 3 below it, so the result is 2. ROUND and STR take halves away from zero.
// EXP(88) is about 1.65E38 and still fits below 2^127, about 1.7E38; EXP(88.5) does not and is
// error 8. A number too wide for STR keeps its last characters, so 123456 in width 3 is "456".
TEST_F(Functions, Numbers) {
  expectAll({
      {"ABS(-2.50)", "N 2.50 dec=2"},
      {"INT(-2.5)", "N -3 dec=0"},
      {"INT(2.9)", "N 2 dec=0"},
      {"MOD(-7,3)", "N 2 dec=0"},
      {"MOD(7.5,2)=1.5", "L Y"},
      {"MOD(7,0)", "eval error: 6"},
      {"MOD(7,-2)", "eval error: 6"},
      {"MOD(7,40000)", "eval error: 6"},
      {"MAX(1.25,2)", "N 2 dec=0"},
      {"MIN(1.25,2)*100", "N 125 dec=0"},
      {"ROUND(2.125,2)", "N 2.13 dec=2"},
      {"ROUND(-2.5,0)", "N -3 dec=0"},
      {"ROUND(1234.5678,-1)", "eval error: 6"},
      {"ROUND(1.5,20)", "N 1.50000000000000000000 dec=20"},
      {"EXP(1)", "N 2.7183 dec=4"},
      {"EXP(88)>1E38", "L Y"},
      {"EXP(88.5)", "eval error: 8"},
      {"LOG(EXP(2))", "N 2.0000 dec=4"},
      {"LOG(0)", "eval error: 6"},
      {"SQRT(2)", "N 1.4142 dec=4"},
      {"SQRT(-1)", "eval error: 6"},
      {"RAND()>=0.AND.RAND()<1", "L Y"},
      {"STR(3.456,8,2)", "C \"    3.46\""},
      {"STR(0)", "C \"         0\""},
      {"STR(-2.5)", "C \"        -3\""},
      {"STR(123456,3)", "C \"456\""},
      {"STR(0.05,4,2)", "C \"0.05\""},
      {"STR(1,0)", "C \"\""},
      {"STR(1,-1)", "eval error: 6"},
      {"STR(1,5,-1)", "eval error: 6"},
      {"LEN(STR(1,300))", "N 254 dec=0"},
      {"ZBLANK(0)", "C \"\""},
      {"ZBLANK(VAL('0.3'))", "C \"\""},  // written with no decimals: 0
      {"ZBLANK(0.001)", "C \"0.001\""},
      {"ZBLANK(PRICE)", "C \"5.00\""},
      {"ZBLANK(-1234.5)", "C \"-1234.5\""},
      {"-1234.5*1", "N -1234.5 dec=1"},
  });
  // RAND() has no fixed value to compare, so two runs against the same context are checked for
  // being different. This goes around evaluated() to compare the numbers themselves and not their
  // texts.
  EvalResult r = evaluateEquation(compileEquation("RAND()", context.tables).code, context);
  EvalResult s = evaluateEquation(compileEquation("RAND()", context.tables).code, context);
  EXPECT_EQ(r.decimals, 6);
  EXPECT_NE(r.number, s.number);
}

// IIF computes both values and then picks one, decimals included: IF(.T.,A,2) has the 2 decimals
// of A, and IIF(.F.,A,2) has none. OK holds F in this record, so IIF(OK,BORN,BORN+1) gives the day
// after BORN, 2446616+1.
TEST_F(Functions, RecordAndLogical) {
  // The fixture's record count is also 12, and standing on the last record is what makes EOF()
  // true here.
  context.record.currentRecord = 12;
  context.record.deleted = true;
  expectAll({
      {"RECNO()", "N 12 dec=0"},
      {"RECCOUNT()", "N 12 dec=0"},
      {"RECSIZE()", "N 70 dec=0"},
      {"EOF()", "L Y"},
      {"BOF()", "L N"},
      {"DELETED()", "L Y"},
      {"DBF()", "C \"PEOPLE\""},
      {"FIELD(5)", "C \"NAME\""},
      {"FIELD(0)", "eval error: 6"},
      {"FIELD(10)", "eval error: 6"},
      {"IIF(OK,'a','b')", "C \"b\""},
      {"IF(.T.,A,2)", "N 5.00 dec=2"},
      {"IIF(.F.,A,2)", "N 2 dec=0"},
      {"IIF(.T.,UPPER(CITY),CITY)", "C \"PARIS     \""},
      {"IIF(1/0>1,1,2)", "eval error: 6"},  // both values are always computed
      {"IIF(.T.,.F.,.T.)", "L N"},
      {"IIF(OK,BORN,BORN+1)", "D 19860705 (2446617)"},
  });
  // Record 0 is the place before the first record: BOF() turns true and EOF() false.
  context.record.currentRecord = 0;
  context.record.deleted = false;
  expectAll({{"BOF()", "L Y"}, {"EOF()", "L N"}, {"DELETED()", "L N"}});
}

// CTOD checks the month against 12 and the day against 31, but not against the length of the
// month. A surplus runs on: February 1990 has 28 days, so 02/30/90 becomes March 2. An empty text
// is the blank date 0, whereas blanks or zero parts are filled from the clock. The year 0001 case
// counts back 99 years of 365 days and 24 leap days, 36159 in all; one day more has no text and is
// error 8.
TEST_F(Functions, Dates) {
  expectAll({
      {"CTOD('7/4/86')", "D 19860704 (2446616)"},
      {"CTOD('07-04-1986')", "D 19860704 (2446616)"},
      {"CTOD('')", "D blank (0)"},
      {"CTOD('  ')", "D 20000101 (2451545)"},
      {"CTOD('13/01/90')", "eval error: 6"},
      {"CTOD('01/32/90')", "eval error: 6"},
      {"CTOD('02/30/90')", "D 19900302 (2447953)"},
      {"CTOD('02/29/1900')", "D 19000301 (2415080)"},
      {"CTOD('02/29/2000')", "D 20000229 (2451604)"},
      {"CTOD('0/0/0')", "D 20000101 (2451545)"},
      {"CTOD('1 2 / 2 5 / 99')", "D 19991225 (2451538)"},
      {"CTOD('010203')", "D 20000120 (2451564)"},  // 01, 0 skipped, 20, 3 skipped
      {"DTOC(CTOD('12/25/1999'))", "C \"12/25/1999\""},
      {"DTOC(CTOD(''))", "C \"  /  /    \""},
      {"CDATE(CTOD(''))", "C \"        \""},
      {"CDATE(BORN)", "C \"19860704\""},
      // Dates that "YYYYMMDD" cannot hold have no text rather than another date's.
      {"CDATE(CTOD('')+30)", "eval error: 8"},
      {"DTOC(CTOD('12/31/9999')+1)", "eval error: 8"},
      {"CDATE(CTOD('12/31/9999'))", "C \"99991231\""},
      {"CDATE(CTOD('01/01/0100')-36159)", "C \"00010101\""},
      {"CDATE(CTOD('01/01/0100')-36160)", "eval error: 8"},
      {"YEAR(CTOD(''))", "N 0 dec=0"},
      {"YEAR(BORN)*10000+MONTH(BORN)*100+DAY(BORN)", "N 19860704 dec=0"},
      {"DOW(CTOD('01/01/2000'))", "N 7 dec=0"},
      {"DOW(CTOD(''))", "N 0 dec=0"},
      {"CDOW(CTOD('01/02/2000'))", "C \"Sunday\""},
      {"CDOW(CTOD(''))", "C \"\""},
      {"CMONTH(BORN)", "C \"July\""},
      {"DATE()", "D 20000101 (2451545)"},
      {"DATE()-CTOD('12/31/1999')", "N 1 dec=0"},
      {"TIME()", "C \"13:05:09\""},
  });
  // Separator and day names are read from the context's tables. Entry 7 is the one CDOW needs,
  // because the clock's day, 2000-01-01, has DOW 7.
  context.tables.dateSeparator = '.';
  context.tables.dayNames[7] = "Samstag";
  expectAll({{"DTOC(BORN)", "C \"07.04.1986\""}, {"CDOW(DATE())", "C \"Samstag\""}});
}

}  // namespace q7::test
