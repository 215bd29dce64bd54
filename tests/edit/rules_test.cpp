// The field rules at entry in whole headless sessions: templates, masks with and without
// exceptions, case conversions, defaults, prompts, ranges, required fields and calculated
// fields, as the record form applies them when records are added and edited. The files are
// read back by python3-dbfread and the indexes checked with q7db check.
#include <gtest/gtest.h>

#include "expr/equation.h"
#include "session.h"

namespace q7::test {
namespace {

const char* kFields = "CODE C 5, NAME C 12, CITY C 12, QTY N 5, PRICE N 7 2, TOTAL N 9 2";
const char* kRows = "CODE,NAME,CITY,QTY,PRICE,TOTAL\nAA-01,Ann,Boston,2,1.25,2.50\n";

struct EntryRules : ::testing::Test {
  EditSession s;
  void SetUp() override {
    s.create(kFields, kRows);
    s.index("CODE", "CODE");
    s.index("UPPER(NAME)", "NAME");
    s.rules([](HandoverBlock& b) {
      FieldRule& code = b.fieldRules[1];
      code.fieldTemplate = "  -  ";
      code.mask = "AA-99";
      code.caseConvert = 1;  // Caps
      FieldRule& name = b.fieldRules[2];
      name.caseConvert = 6;  // Z: lower, then word capitals
      name.required = 1;
      name.prompt = "The customer's name";
      FieldRule& city = b.fieldRules[3];
      city.defaultValue = "springfield";
      city.caseConvert = 3;  // W
      city.mask = "aaaaaaaaaaaa";
      city.maskLevel = 1;  // Exceptions
      FieldRule& qty = b.fieldRules[4];
      qty.ruleKind = 2;
      qty.minValue = 1;
      qty.maxValue = 100;
      qty.defaultValue = "1";
      FieldRule& total = b.fieldRules[6];
      total.ruleKind = 1;
      total.formula = "QTY*PRICE";
      total.compiledFormula = compileEquation(total.formula, tablesFromHandover(b)).code;
    });
  }
};

// A new record under every rule: the template's dash kept, the mask passed, capitals, word
// capitals after lower case, a mask overridden after Y, a range failure on save with the
// cursor on its field, the calculated total computed from the fields it uses.
TEST_F(EntryRules, ANewRecordUnderEveryKindOfRule) {
  const std::string keys =
      "{Ins}"
      "ab12{Down}"         // CODE: the template's "-" is kept, Caps gives AB-12
      "bIG RED dog{Down}"  // NAME: Z
      "new york{Down}Y"    // CITY: the blank fails the mask; taken after Y, W gives New York
      "500{Down}"          // QTY
      "2.5{F10}"           // PRICE; the save finds QTY out of range
      "3{F10}"             // QTY again, and saved
      "{Esc}";
  ASSERT_EQ(s.run(keys), 0) << s.last.errors;
  EXPECT_NE(s.screenWith("Override mask?").find("Override mask? [Y/N]"), std::string::npos);
  const std::string range = s.screenWith("QTY must be from 1 to 100");
  ASSERT_NE(range, "") << s.lastScreen();
  EXPECT_NE(s.screenWith("The customer's name"), "");
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"1| |AA-01|Ann|Boston|2|1.25|2.50",
                                                "2| |AB-12|Big Red Dog|New York|3|2.50|7.50"}));
  EXPECT_TRUE(s.indexesCheck());
}

// Defaults fill a new record; a field left empty that is required stops the save with its
// message; a mask without exceptions refuses, as they are typed, the characters it does not
// allow.
TEST_F(EntryRules, DefaultsRequiredFieldsAndAStrictMask) {
  const std::string keys =
      "{Ins}1x2y99{Down}"         // CODE: the digits where the mask wants letters beep
      "{Down}{Down}{Down}4{F10}"  // NAME left empty: refused on save
      "jo{F10}"                   // NAME given: saved with CITY and QTY defaults
      "{Esc}";
  ASSERT_EQ(s.run(keys), 0) << s.last.errors;
  EXPECT_NE(s.screenWith("NAME must be given a value"), "") << s.lastScreen();
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"1| |AA-01|Ann|Boston|2|1.25|2.50",
                                                "2| |XY-99|Jo|Springfield|1|4.00|4.00"}));
  EXPECT_TRUE(s.indexesCheck());
}

// Editing a field a calculation uses computes it again before the record is saved.
TEST_F(EntryRules, ACalculatedFieldFollowsTheFieldsItUses) {
  ASSERT_EQ(s.run("{Enter}{Down}{Down}{Down}10{F10}{Esc}"), 0) << s.last.errors;
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"1| |AA-01|Ann|Boston|10|1.25|12.50"}));
  EXPECT_TRUE(s.indexesCheck());
}

}  // namespace
}  // namespace q7::test
