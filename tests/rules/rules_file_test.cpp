// The rules file: its exact bytes, the reading back of everything written, rules following
// their fields by name, and damaged files refused whole.
#include <gtest/gtest.h>

#include <vector>

#include "expr/equation.h"
#include "expr/tables.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/lookup_table.h"
#include "fieldrules/rules_file.h"

namespace q7::test {
namespace {

struct FieldDef {
  const char* name;
  char type;
  int width;
  int decimals = 0;
};

// Fields are numbered from 1, so element 0 of the block's arrays stays unset and field k comes
// from fields[k - 1]. The types have to be in place before clearRules, because a date field starts
// out with a mask and template of its own: ruledBlock sets neither for SINCE, yet both stand in
// kRuledFile.
HandoverBlock blockWith(const std::vector<FieldDef>& fields) {
  HandoverBlock b;
  b.fieldCount = static_cast<int>(fields.size());
  for (int k = 1; k <= b.fieldCount; ++k) {
    const FieldDef& f = fields[static_cast<std::size_t>(k - 1)];
    b.fieldNames[k] = f.name;
    b.fieldTypes[k] = static_cast<uint8_t>(f.type);
    b.fieldWidths[k] = f.width;
    b.fieldDecimals[k] = f.decimals;
  }
  setDefaultExpressionTables(b);
  clearRules(b);
  return b;
}

const std::vector<FieldDef> kFields = {
    {"NAME", 'C', 20}, {"CITY", 'C', 12},  {"AMOUNT", 'N', 8, 2}, {"TOTAL", 'N', 10, 2},
    {"SINCE", 'D', 8}, {"ACTIVE", 'L', 1}, {"NOTES", 'M', 10},
};

// A table with something in every attribute, a compiled formula holding the bytes 13, 10 and
// 44, and a default and prompt with commas.
HandoverBlock ruledBlock() {
  HandoverBlock b = blockWith(kFields);
  FieldRule& name = b.fieldRules[1];
  name.caseConvert = 3;
  name.required = 1;
  name.fieldTemplate = "  -  |x";
  name.mask = "AA-99 x";
  name.maskLevel = 1;
  name.defaultValue = "Smith, John";
  name.prompt = "Last, first";
  name.lookupKind = 2;
  // Rows may be of unequal length. Empty cells at the end of a row leave no trace in the file, so
  // Christine's two are missing from kRuledFile. The choice width of these rows is 9, the length
  // of "Christine".
  const std::vector<LookupRow> rows = {{"Ann", "Salem"}, {"Bob"}, {"Christine", "", ""}};
  name.lookupRows = 3;
  name.lookupTable = lookupTableOf(rows);
  name.choiceWidth = choiceWidthOf(rows);
  // Element 0 is unused here. Element 1 holds the field's own number and element 2 that of CITY;
  // the file names columns from element 2 on and says nothing of element 1.
  name.lookupColumns = {0, 1, 2, 0, 0, 0, 0};
  FieldRule& amount = b.fieldRules[3];
  amount.ruleKind = 2;
  amount.minValue = 1;
  amount.maxValue = 10.5;
  amount.defaultValue = "5";
  FieldRule& total = b.fieldRules[4];
  total.ruleKind = 1;
  total.formula = "AMOUNT*2";
  // The length 5 has to be given, since the fourth byte is zero and a plain C string would end
  // there.
  total.compiledFormula = std::string("\x0D\x0A\x2C\x00\xFF", 5);
  FieldRule& since = b.fieldRules[5];
  since.ruleKind = 2;
  since.minValue = 2446616;
  // Large enough to be written in exponent form, as 1E+20, while the lower bound stays in plain
  // digits.
  since.maxValue = 1e20;
  b.fieldRules[6].defaultValue = "T";
  b.fieldRules[7].required = 1;
  b.fieldRules[7].prompt = "Anything, really";
  return b;
}

// After the field count each field has nine lines: its name; seven numbers (field number,
// caseConvert, minValue, maxValue, required, ruleKind, maskLevel); mask; template; formula; length
// of the compiled formula; its bytes as decimals, so that a 13 or 10 among them cannot end a line;
// default; prompt; lookup. The lookup line holds row count, choice width, kind and five column
// names, each followed by a comma, then the rows, each led by \x1E with \x1F between cells. The
// literals are split after \x1E because a following A, B or C would be taken as another hex digit.
const char* const kRuledFile =
    " 7\r\n"
    "NAME\r\n"
    "1,3,0,0,1,0,1\r\n"
    "AA-99 x\r\n"
    "  -  |x\r\n"
    "\r\n"
    " 0 \r\n"
    " \r\n"
    "Smith, John\r\n"
    "Last, first\r\n"
    " 3 , 9 , 2 ,CITY,,,,,\x1E"
    "Ann\x1FSalem\x1E"
    "Bob\x1E"
    "Christine\r\n"
    "CITY\r\n"
    "2,0,0,0,0,0,0\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    " 0 \r\n"
    " \r\n"
    "\r\n"
    "\r\n"
    " 0 , 0 , 0 ,,,,,,\r\n"
    "AMOUNT\r\n"
    "3,0,1,10.5,0,2,0\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    " 0 \r\n"
    " \r\n"
    "5\r\n"
    "\r\n"
    " 0 , 0 , 0 ,,,,,,\r\n"
    "TOTAL\r\n"
    "4,0,0,0,0,1,0\r\n"
    "\r\n"
    "\r\n"
    "AMOUNT*2\r\n"
    " 5 \r\n"
    " 13 , 10 , 44 , 0 , 255 , \r\n"
    "\r\n"
    "\r\n"
    " 0 , 0 , 0 ,,,,,,\r\n"
    "SINCE\r\n"
    "5,0,2446616,1E+20,0,2,0\r\n"
    "99 99 9999\r\n"
    "  /  /    \r\n"
    "\r\n"
    " 0 \r\n"
    " \r\n"
    "\r\n"
    "\r\n"
    " 0 , 0 , 0 ,,,,,,\r\n"
    "ACTIVE\r\n"
    "6,0,0,0,0,0,0\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    " 0 \r\n"
    " \r\n"
    "T\r\n"
    "\r\n"
    " 0 , 0 , 0 ,,,,,,\r\n"
    "NOTES\r\n"
    "7,0,0,0,1,0,0\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    " 0 \r\n"
    " \r\n"
    "\r\n"
    "Anything, really\r\n"
    " 0 , 0 , 0 ,,,,,,\r\n";

TEST(RulesFile, WrittenExactly) { EXPECT_EQ(rulesFileText(ruledBlock()), kRuledFile); }

TEST(RulesFile, ReadsBackEverythingWritten) {
  const HandoverBlock b = ruledBlock();
  // The block serves twice, as the rules written and as the field list that the reader matches the
  // entries against.
  const RulesReading reading = readRulesFileText(rulesFileText(b), b);
  ASSERT_EQ(reading.problem, "");
  EXPECT_FALSE(reading.layoutChanged);
  for (int k = 1; k <= b.fieldCount; ++k) EXPECT_EQ(reading.rules[k], b.fieldRules[k]) << k;
  EXPECT_EQ(reading.rules[4].compiledFormula, std::string("\x0D\x0A\x2C\x00\xFF", 5));
  EXPECT_EQ(reading.rules[1].defaultValue, "Smith, John");
}

TEST(RulesFile, BoundsInPlainDecimalsOrExponentForm) {
  // Plain digits reach up to 1e14 and down to 0.00001; 1e15 and 1.5e-6 already take an exponent of
  // at least two digits. Reading back is compared exactly, so a text that lost the last bit of 0.1
  // would fail.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {1, "1"},
      {-5, "-5"},
      {10.5, "10.5"},
      {0.1, "0.1"},
      {2446616, "2446616"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1e-5, "0.00001"},
      {1.5e-6, "1.5E-06"},
      {-1e300, "-1E+300"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(boundText(value), text);
    double back = 0;
    EXPECT_TRUE(readBound(text, back)) << text;
    EXPECT_EQ(back, value) << text;
  }
  double ignored = 0;
  // The whole text has to be a finite number: "1 2" and "1,5" fail for what follows the 1, "1E999"
  // for its size, and a leading plus is refused too.
  for (const char* refused : {"", "abc", "1,5", "inf", "nan", "1E999", "+1", "1 2", "0x10"})
    EXPECT_FALSE(readBound(refused, ignored)) << refused;
}

TEST(RulesFile, RulesFollowTheirFieldsByName) {
  // Written for NAME CITY AMOUNT TOTAL SINCE ACTIVE NOTES; read for a list with a field put in
  // the middle, CITY gone and TOTAL moved to the end.
  const std::string file = rulesFileText(ruledBlock());
  HandoverBlock now = blockWith({{"NAME", 'C', 20},
                                 {"PHONE", 'C', 12},
                                 {"AMOUNT", 'N', 8, 2},
                                 {"SINCE", 'D', 8},
                                 {"ACTIVE", 'L', 1},
                                 {"NOTES", 'M', 10},
                                 {"TOTAL", 'N', 10, 2}});
  // Entries are matched by name and not by the number stored in them: TOTAL was written as field 4
  // and has to arrive at 7, while SINCE, ACTIVE and NOTES each move down by one.
  const RulesReading reading = readRulesFileText(file, now);
  ASSERT_EQ(reading.problem, "");
  EXPECT_TRUE(reading.layoutChanged);
  const HandoverBlock before = ruledBlock();
  EXPECT_EQ(reading.rules[3], before.fieldRules[3]);   // AMOUNT kept its place
  EXPECT_EQ(reading.rules[4], before.fieldRules[5]);   // SINCE
  EXPECT_EQ(reading.rules[5], before.fieldRules[6]);   // ACTIVE
  EXPECT_EQ(reading.rules[6], before.fieldRules[7]);   // NOTES
  EXPECT_EQ(reading.rules[7], before.fieldRules[4]);   // TOTAL
  EXPECT_EQ(reading.rules[2], initialRule('C', "/"));  // PHONE has no entry
  // NAME's lookup column CITY is gone, and its cells with it.
  const FieldRule& name = reading.rules[1];
  // Column numbers refer to the present field list. Element 1 is still 1 because NAME is still the
  // first field; element 2 pointed to CITY and becomes 0, which also takes "Salem" out of Ann's
  // row.
  EXPECT_EQ(name.lookupColumns, (std::array<int, 7>{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(lookupRowsOf(name.lookupTable),
            (std::vector<LookupRow>{{"Ann"}, {"Bob"}, {"Christine"}}));
  EXPECT_EQ(name.lookupRows, 3);
  EXPECT_EQ(name.choiceWidth, 9);
}

TEST(RulesFile, SameListReadsWithoutLayoutChange) {
  HandoverBlock b = blockWith(kFields);
  const RulesReading reading = readRulesFileText(rulesFileText(b), b);
  EXPECT_EQ(reading.problem, "");
  EXPECT_FALSE(reading.layoutChanged);
  EXPECT_EQ(reading.rules[5].mask, "99 99 9999");
  EXPECT_EQ(reading.rules[5].fieldTemplate, "  /  /    ");
}

TEST(RulesFile, ALookupWithoutRowsIsNoLookup) {
  HandoverBlock b = blockWith(kFields);
  b.fieldRules[2].lookupKind = 1;  // chosen, but no table was ever stored
  b.fieldRules[2].lookupColumns[1] = 2;
  const std::string file = rulesFileText(b);
  // Writing keeps the chosen kind, the 1 after two zeros in the lookup line. It is the reading
  // that turns a kind with no rows into 0 and clears the columns with it.
  EXPECT_NE(
      file.find("CITY\r\n2,0,0,0,0,0,0\r\n\r\n\r\n\r\n 0 \r\n \r\n\r\n\r\n 0 , 0 , 1 ,,,,,,\r\n"),
      std::string::npos);
  const RulesReading reading = readRulesFileText(file, b);
  ASSERT_EQ(reading.problem, "");
  EXPECT_EQ(reading.rules[2].lookupKind, 0);
  EXPECT_EQ(reading.rules[2].lookupColumns, (std::array<int, 7>{}));
}

TEST(RulesFile, RulesTheFieldsTypeDoesNotAllowAreDropped) {
  // TOTAL's calculated rule read onto field 1, and a character rule read onto a date field.
  HandoverBlock before = blockWith({{"NAME", 'C', 10}, {"TOTAL", 'N', 6}});
  before.fieldRules[1].caseConvert = 1;
  before.fieldRules[1].mask = "AAA";
  before.fieldRules[2].ruleKind = 1;
  before.fieldRules[2].formula = "1";
  const std::string file = rulesFileText(before);
  HandoverBlock after = blockWith({{"TOTAL", 'N', 6}, {"NAME", 'D', 8}});
  const RulesReading reading = readRulesFileText(file, after);
  ASSERT_EQ(reading.problem, "");
  // TOTAL keeps its type and width and changes place from 2 to 1. The formula has to go together
  // with the rule kind.
  EXPECT_EQ(reading.rules[1].ruleKind, 0);
  EXPECT_EQ(reading.rules[1].formula, "");
  EXPECT_EQ(reading.rules[2].caseConvert, 0);
  // NAME is a date now, so its "AAA" gives way to the mask a date field starts with instead of
  // leaving none.
  EXPECT_EQ(reading.rules[2].mask, "99 99 9999");
}

TEST(RulesFile, EveryShorterFileIsDamaged) {
  const HandoverBlock b = ruledBlock();
  const std::string file = rulesFileText(b);
  // The longest of these texts lacks just the final line feed. Most of them hold the entry of NAME
  // in full, so the check of rule 1 shows that entries read before the damage are not handed out.
  for (std::size_t length = 0; length < file.size(); ++length) {
    const RulesReading reading = readRulesFileText(std::string_view(file).substr(0, length), b);
    EXPECT_NE(reading.problem, "") << "length " << length;
    EXPECT_EQ(reading.rules[1], FieldRule{}) << "length " << length;  // nothing of it is taken
  }
}

// One replacement in the text of ruledBlock: the first occurrence of from becomes to, so from has
// to be long enough to hit the intended item first.
struct Damage {
  const char* from;
  const char* to;
};

TEST(RulesFile, DamagedItemsAreRefused) {
  // The cases go through the file from top to bottom: the field count, the seven numbers (too few,
  // too many, out of range, not whole, not a number), the compiled formula (a length that
  // disagrees with the bytes listed, a value beyond 255), texts that are too long, and the lookup
  // line with its counts, its commas and the mark before the first row.
  const Damage cases[] = {
      {" 7\r\n", "seven\r\n"},
      {" 7\r\n", " -1\r\n"},
      {"1,3,0,0,1,0,1", "1,3,0,0,1,0"},
      {"1,3,0,0,1,0,1", "1,3,0,0,1,0,1,0"},
      {"1,3,0,0,1,0,1", "1,7,0,0,1,0,1"},
      {"1,3,0,0,1,0,1", "1,3,0,0,2,0,1"},
      {"1,3,0,0,1,0,1", "1,3,0,0,1,3,1"},
      {"1,3,0,0,1,0,1", "1,3,0,0,1,0,1.5"},
      {"1,3,0,0,1,0,1", "1,3,x,0,1,0,1"},
      {"3,0,1,10.5,0,2,0", "3,0,1,nan,0,2,0"},
      {"3,0,1,10.5,0,2,0", "3,0,1,1E999,0,2,0"},
      {" 5 \r\n 13 , 10 , 44 , 0 , 255 , ", " 6 \r\n 13 , 10 , 44 , 0 , 255 , "},
      {" 13 , 10 , 44 , 0 , 255 , ", " 13 , 10 , 44 , 0 , 256 , "},
      {" 13 , 10 , 44 , 0 , 255 , ", " 13 , 10 , x , 0 , 255 , "},
      {" 5 \r\n", " 99999 \r\n"},
      {"AA-99 x\r\n", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"},  // 61
      {"Last, first\r\n", "A prompt that goes on for longer than fifty characters\r\n"},
      {" 3 , 9 , 2 ,", " 4 , 9 , 2 ,"},  // fewer rows than counted
      {" 3 , 9 , 2 ,", " 3 , 9 , 4 ,"},
      {" 3 , 9 , 2 ,", " 149 , 9 , 2 ,"},
      {" 3 , 9 , 2 ,CITY,,,,,", " 3 , 9 , 2 ,CITY,,,,"},
      {" 3 , 9 , 2 ,CITY,,,,,", " 3 , 9 , 2 ,,,,,,"},  // cells without a column
      {",,,,,\x1E"
       "Ann",
       ",,,,,Ann"},
  };
  const HandoverBlock b = ruledBlock();
  const std::string file = rulesFileText(b);
  for (const Damage& d : cases) {
    std::string damaged = file;
    const std::size_t at = damaged.find(d.from);
    // A case whose text no longer occurs in the file stops the test here, before replace is given
    // npos.
    ASSERT_NE(at, std::string::npos) << d.from;
    damaged.replace(at, std::string(d.from).size(), d.to);
    EXPECT_NE(readRulesFileText(damaged, b).problem, "") << d.to;
  }
}

TEST(RulesFile, ReadingTakesLoneLineFeedsAndALeadingCellMark) {
  const HandoverBlock b = ruledBlock();
  std::string file = rulesFileText(b);
  std::string unix;
  // Dropping each \r cannot harm the compiled formula, whose byte 13 stands in the file as digits.
  for (char c : file)
    if (c != '\r') unix += c;
  const std::size_t at = unix.find(",,,,,\x1E");
  // Five past the first comma is the place of the \x1E, so the \x1F lands between the column names
  // and the first row. The rule read has to be the same as without it.
  unix.insert(at + 5, "\x1F");
  const RulesReading reading = readRulesFileText(unix, b);
  ASSERT_EQ(reading.problem, "");
  EXPECT_EQ(reading.rules[1], b.fieldRules[1]);
}

}  // namespace
}  // namespace q7::test
