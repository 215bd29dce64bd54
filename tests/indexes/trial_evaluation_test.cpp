// The key type and length of index equations from the trial evaluation, and the equation
// the index table builds.
#include <gtest/gtest.h>

#include "expr/equation.h"
#include "indexes/index_table.h"
#include "indexes/trial_evaluation.h"

namespace q7::test {
namespace {

// One field of each type used here, with character widths that make the sums in the cases easy to
// tell apart: CITY+NAME gives 30 + 20 = 50, while WIDE+WIDER passes the longest key.
ExprTables fields() {
  ExprTables t;
  addField(t, "NAME", 'C', 20, 0);
  addField(t, "CITY", 'C', 30, 0);
  addField(t, "WIDE", 'C', 80, 0);
  addField(t, "WIDER", 'C', 40, 0);
  addField(t, "AMOUNT", 'N', 10, 2);
  addField(t, "SINCE", 'D', 8, 0);
  addField(t, "ACTIVE", 'L', 1, 0);
  addField(t, "NOTES", 'M', 10, 0);
  // Set after the last addField, because the count is taken from the fields added so far; a field
  // added below this line would not be counted.
  t.databaseFieldCount = lastFieldNumber(t);
  return t;
}

// A row that expects an error carries 0 for type and length, which are then not compared; a row
// without one leaves error at 0.
struct Case {
  const char* equation;
  char type;
  int length;
  int error = 0;
};

TEST(TrialEvaluation, KeyTypeAndLength) {
  // Lengths come from the field widths, not from record contents. SUBSTR(NAME,18,10) reaches only
  // characters 18 to 20 of 20, so 3; STUFF(NAME,3,2,'XYZ') gives 20 - 2 + 3 = 21; TRIM still
  // counts the full 20, and IIF takes the longer branch, 30. REPLICATE(NAME,13) would need 13 * 20
  // = 260 characters and is refused.
  const Case cases[] = {
      {"NAME", 'C', 20},
      {"CITY+NAME", 'C', 50},
      {"WIDE+WIDER", 'C', 100},  // 120 characters, cut to the longest key
      {"WIDE-WIDER+NAME", 'C', 100},
      {"AMOUNT", 'N', 8},
      {"AMOUNT*2+1", 'N', 8},
      {"SINCE", 'D', 10},
      {"SINCE+30", 'D', 10},
      {"SINCE-SINCE", 'N', 8},
      {"ACTIVE", 'L', 1},
      {"NAME=CITY", 'L', 1},
      {"SUBSTR(NAME,5,3)", 'C', 3},
      {"SUBSTR(NAME,5)", 'C', 16},
      {"SUBSTR(NAME,18,10)", 'C', 3},
      {"RIGHT(NAME,30)", 'C', 20},
      {"RIGHT(NAME,4)", 'C', 4},
      {"LEFT(NAME,30)", 'C', 30},
      {"UPPER(TRIM(NAME))+CITY", 'C', 50},
      {"INVERT(NAME)", 'C', 20},
      {"INVERT(AMOUNT)", 'N', 8},
      {"NAME+INVERT(STR(AMOUNT, 10, 2))", 'C', 30},
      {"STR(AMOUNT)", 'C', 10},
      {"STR(AMOUNT,6)", 'C', 6},
      {"CDATE(SINCE)+NAME", 'C', 28},
      {"DTOC(SINCE)", 'C', 10},
      {"CDOW(SINCE)", 'C', 9},    // Wednesday
      {"CMONTH(SINCE)", 'C', 9},  // September
      {"REPLICATE('AB',3)", 'C', 6},
      {"SPACE(5)+NAME", 'C', 25},
      {"CHR(65)", 'C', 1},
      {"STUFF(NAME,3,2,'XYZ')", 'C', 21},
      {"STUFF(NAME,19,5,'XYZ')", 'C', 21},  // only 2 characters after the start to delete
      {"WORD(CITY,2)", 'C', 30},
      {"IIF(ACTIVE,NAME,CITY)", 'C', 30},
      {"IF(ACTIVE,AMOUNT,1)", 'N', 8},
      {"ZBLANK(AMOUNT)", 'C', 10},  // a text, whatever the number it came from
      {"TIME()+DBF()", 'C', 16},
      {"CTOD('1/1/86')", 'D', 10},
      {"RECNO()", 'N', 8},
      {"DELETED()", 'L', 1},
      // A computed length takes the longest result the function can give.
      {"SUBSTR(NAME,AT(' ',NAME)+1,5)", 'C', 5},
      {"SUBSTR(NAME,AT(' ',NAME)+1)", 'C', 20},
      {"LEFT(NAME,LEN(CITY))", 'C', 20},
      // Lengths out of their range, keys of no characters, memos.
      {"SUBSTR(NAME,0)", 0, 0, kEvalIllegalArgument},
      {"SUBSTR(NAME,255)", 0, 0, kEvalIllegalArgument},
      {"SUBSTR(NAME,1,-1)", 0, 0, kEvalIllegalArgument},
      {"LEFT(NAME,255)", 0, 0, kEvalIllegalArgument},
      {"RIGHT(NAME,-1)", 0, 0, kEvalIllegalArgument},
      {"REPLICATE(NAME,13)", 0, 0, kEvalIllegalArgument},
      {"STR(AMOUNT,-1)", 0, 0, kEvalIllegalArgument},
      {"LEFT(NAME,0)", 0, 0, kEvalIllegalArgument},
      {"SUBSTR(NAME,21)", 0, 0, kEvalIllegalArgument},
      {"TRIM('')", 0, 0, kEvalIllegalArgument},
      {"NOTES", 0, 0, kEvalTypeMismatch},
  };
  const ExprTables tables = fields();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const CompiledEquation compiled = compileEquation(c.equation, tables);
    // Rows that expect an error must compile too, since the refusal has to come from the trial
    // evaluation. A failure here leaves the whole test, so later rows are not tried.
    ASSERT_EQ(compiled.error, 0);
    const TrialResult trial = trialEvaluate(compiled.code, tables);
    EXPECT_EQ(trial.error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(trial.type, c.type);
      EXPECT_EQ(trial.length, c.length);
    }
  }
}

// Hands raw code bytes to the evaluator without the compiler, to reach errors that compiled
// equations should not cause.
TEST(TrialEvaluation, CodeTheEvaluatorRefuses) {
  const ExprTables tables = fields();
  EXPECT_EQ(trialEvaluate("", tables).error, kEvalNoEquation);
  EXPECT_EQ(trialEvaluate("\x01", tables).error, kEvalIllegalOpcode);
  // The literal is split because a hex escape takes in every hex digit after it, and A and B are
  // hex digits.
  EXPECT_EQ(trialEvaluate("\xF2"
                          "AB",
                          tables)
                .error,
            kEvalIllegalOpcode);  // text without its end
  // The explicit length of 4 keeps the zero byte and the one after it; built from the literal
  // alone, the string would end at the zero.
  EXPECT_EQ(trialEvaluate(std::string("\xF5"
                                      "C\x00\x09",
                                      4),
                          tables)
                .error,
            kEvalBadFieldFetch);
  EXPECT_EQ(trialEvaluate("\x90", tables).error, kEvalStackEmpty);
  // Each of these bytes leaves one value on the stack, and an equation must end with exactly one.
  EXPECT_EQ(trialEvaluate(std::string("\xF1\xF1", 2), tables).error, kEvalExtraOperands);
  // The same byte 21 times overflows before the leftover values are counted, so the stack holds at
  // most 20.
  EXPECT_EQ(trialEvaluate(std::string(21, '\xF1'), tables).error, kEvalStackOverflow);
}

// Table levels by field name and direction, over a database with these fields.
struct TableCase {
  // The order of the levels is the order of the parts in the equation; true inverts the part.
  std::vector<IndexLevel> levels;
  const char* equation;
};

// A number or date alone stays as it is, but joined to other levels it must become text: AMOUNT
// turns into STR with the field's width and decimals, 10 and 2, and SINCE into CDATE. Inversion
// goes around the converted text.
TEST(IndexTable, EquationOfTheLevels) {
  HandoverBlock b;
  const struct {
    const char* name;
    char type;
    int width, decimals;
  } fields[] = {
      {"NAME", 'C', 20, 0}, {"CITY", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2}, {"SINCE", 'D', 8, 0}};
  for (const auto& f : fields) {
    // Counted up before use, so the first field lands in slot 1 and the count ends at 4, the
    // number of the last field.
    const auto k = static_cast<std::size_t>(++b.fieldCount);
    b.fieldNames[k] = f.name;
    b.fieldTypes[k] = static_cast<uint8_t>(f.type);
    b.fieldWidths[k] = f.width;
    b.fieldDecimals[k] = f.decimals;
  }
  const TableCase cases[] = {
      {{}, ""},
      {{{"AMOUNT", false}}, "AMOUNT"},
      {{{"AMOUNT", true}}, "INVERT(AMOUNT)"},
      {{{"SINCE", false}}, "SINCE"},
      {{{"NAME", false}, {"CITY", false}}, "NAME+CITY"},
      {{{"NAME", false}, {"CITY", true}}, "NAME+INVERT(CITY)"},
      {{{"NAME", false}, {"AMOUNT", true}}, "NAME+INVERT(STR(AMOUNT, 10, 2))"},
      {{{"SINCE", true}, {"NAME", false}, {"AMOUNT", false}},
       "INVERT(CDATE(SINCE))+NAME+STR(AMOUNT, 10, 2)"},
      // A level emptied between filled ones is passed over.
      {{{"CITY", false}, {"", false}, {"NAME", false}}, "CITY+NAME"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.equation);
    // A new table for each case, so that levels of a longer case before it cannot remain behind a
    // shorter one.
    IndexTable table;
    for (std::size_t i = 0; i < c.levels.size(); ++i) table[i] = c.levels[i];
    EXPECT_EQ(tableEquation(table, b), c.equation);
  }
}

}  // namespace
}  // namespace q7::test
