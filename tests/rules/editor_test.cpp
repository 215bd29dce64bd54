// The rules editor driven by key scripts over a small database: the rule form by field type,
// the field list, saving, erasing, and the lookup table editor.
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <functional>

#include "base/failure.h"
#include "expr/dates.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/lookup_table.h"
#include "fieldrules/rules_file.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/host_file.h"
#include "rules/rules_module.h"
#include "support/test_database.h"

namespace q7::test {
namespace {

struct RulesFixture {
  TestDatabase db;
  RulesFixture(std::vector<engine::FieldSpec> fields, std::vector<Row> rows = {})
      : db("PARTS", std::move(fields), rows) {
    db.m.programName = "Q7RULES";
  }
  std::string rulesPath() const { return db.hostPath("PARTS.RUL"); }
  // Writes the rules file of a table made from cleared rules by set.
  void writeRules(const std::function<void(HandoverBlock&)>& set) {
    HandoverBlock b = db.m.block;
    clearRules(b);
    set(b);
    std::ofstream(rulesPath(), std::ios::binary) << rulesFileText(b);
  }
  bool hasRulesFile() const { return std::filesystem::exists(rulesPath()); }
  std::string rulesFile() const {
    std::ifstream in(rulesPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The rules as the file holds them.
  RuleTable storedRules() const { return readRulesFileText(rulesFile(), db.m.block).rules; }
  // Runs the module over the key script until it leaves for the main menu.
  void run(std::string_view keys) {
    db.typeKeys(keys);
    EXPECT_THROW(runRulesModule(db.m), LeaveModule);
  }
  FieldRule& rule(int k) { return db.m.block.fieldRules[static_cast<std::size_t>(k)]; }
  long beeps() const {
    const std::vector<Tone>& sounds = db.console->soundsMade;
    return std::count(sounds.begin(), sounds.end(), Tone::beep);
  }
  // The screen dumps written so far (each time the module waited for a key).
  std::vector<std::string> dumps() {
    const std::string all = db.dumps();
    const std::string rule(80, '-');
    std::vector<std::string> found;
    for (std::size_t start = 0; start < all.size();) {
      std::size_t end = all.find(rule + "\n", start);
      if (end == std::string::npos) end = all.size();
      found.push_back(all.substr(start, end - start));
      start = end + rule.size() + 1;
    }
    return found;
  }
  // The last screen dump holding text (and also, when given, other).
  std::string dumpWith(const std::string& text, const std::string& other = "") {
    std::string found;
    for (const std::string& dump : dumps())
      if (dump.find(text) != std::string::npos && dump.find(other) != std::string::npos)
        found = dump;
    return found;
  }
};

const std::vector<engine::FieldSpec> kFields = {
    {"NAME", 'C', 10}, {"CITY", 'C', 12}, {"QTY", 'N', 4},
    {"SINCE", 'D', 8}, {"OK", 'L', 1},    {"NOTES", 'M', 10},
};

TEST(RuleForm, UserToCalculatedAndBackEmptiesWhatTheOtherKindUsed) {
  RulesFixture f(kFields);
  f.writeRules([](HandoverBlock& b) {
    b.fieldRules[2].fieldTemplate = "|x  ";
    b.fieldRules[2].mask = "aaaa";
    b.fieldRules[2].defaultValue = "ab";
    b.fieldRules[2].caseConvert = 1;
    b.fieldRules[2].prompt = "kept";
  });
  f.run("C{Down}{Enter}C{Enter}'abc'{Enter}{Enter}U{Enter}{Esc}{F10}{Esc}");
  const FieldRule city = f.storedRules()[2];
  EXPECT_EQ(city.ruleKind, 0);
  EXPECT_EQ(city.fieldTemplate, "");
  EXPECT_EQ(city.mask, "");
  EXPECT_EQ(city.defaultValue, "");
  EXPECT_EQ(city.caseConvert, 0);
  EXPECT_EQ(city.formula, "");
  EXPECT_EQ(city.prompt, "kept");
  // While it was calculated the form showed the formula.
  EXPECT_NE(f.dumpWith("Formula     : 'abc'", "Rule        :      [User defined/Calculated] : C"),
            "");
}

TEST(RuleForm, ItemsByFieldType) {
  RulesFixture f(kFields);
  f.run("C{Down*2}{Down}{Down}{Down}{Esc}{Esc}");
  const std::string number = f.dumpWith("Range Check :");
  const char* numberRows[] = {
      "Rule        :      [User entered/Calculated] : U",
      "Required    :                          [Y/N] : N",
      "Range Check :                          [Y/N] : N",
      "Default     :",
      "Prompt      :",
  };
  for (const char* row : numberRows)
    EXPECT_NE(number.find(row), std::string::npos) << row << "\n" << number;
  EXPECT_EQ(number.find("Min Value"), std::string::npos) << number;
  EXPECT_EQ(number.find("Case Convert"), std::string::npos) << number;
  const std::string logical = f.dumpWith("OK             L:1", "Default     :");
  EXPECT_EQ(logical.find("Range Check"), std::string::npos) << logical;
  const std::string memo =
      f.dumpWith("Rule        :                 [User entered] : U", "Prompt      :");
  EXPECT_EQ(memo.find("Default"), std::string::npos) << memo;
  const std::string character = f.dumpWith("Case Convert:[None/Cap/First/Word/Lower/X/Z] : N");
  for (const char* row :
       {"Template    : ", "Mask        : ", "Mask level  :     [No exceptions/Exceptions] : N",
        "Lookup      :[None/Choice/Verify/Exceptions] : N"})
    EXPECT_NE(character.find(row), std::string::npos) << row;
}

TEST(RuleForm, LogicalDefaultOfXBecomesT) {
  RulesFixture f(kFields);
  f.run("C{Down*4}{Enter}{Enter}{Enter}X{Enter}{Esc}{F10}{Esc}");
  EXPECT_EQ(f.storedRules()[5].defaultValue, "T");
  EXPECT_GE(f.beeps(), 1);
}

TEST(RuleForm, DateBoundsAreDayNumbersShownAsDates) {
  RulesFixture f(kFields);
  f.run("C{Down*3}{Enter}{Enter}{Enter}Y{Enter}07/04/1986{Enter}12-31-99{Enter}{Esc}{F10}{Esc}");
  const FieldRule since = f.storedRules()[4];
  EXPECT_EQ(since.ruleKind, 2);
  EXPECT_EQ(since.minValue, dayNumberFromText("19860704"));
  EXPECT_EQ(since.maxValue, dayNumberFromText("19991231"));
  const std::string form = f.dumpWith("Max Value   : 12/31/1999");
  EXPECT_NE(form.find("Min Value   : 07/04/1986"), std::string::npos) << form;
}

TEST(RuleForm, ANumberRangeRefusesWhatIsNoNumber) {
  RulesFixture f(kFields);
  f.run(
      "C{Down*2}{Enter}{Enter}{Enter}Y{Enter}1x{Enter}1{Enter}10.5{Enter}{Up}{Up}{Up}N{Enter}{Esc}{"
      "F10}{Esc}");
  const FieldRule qty = f.storedRules()[3];
  EXPECT_EQ(f.beeps(), 1);
  EXPECT_EQ(qty.ruleKind, 0);  // the range check was switched off again
  EXPECT_EQ(qty.minValue, 1);
  EXPECT_EQ(qty.maxValue, 10.5);
}

// A bound whose text is wider than the field (from a file, or typed in exponent form) is cut
// in the editor; passing over it with Enter keeps the bound, and a bound typed anew replaces it.
TEST(RuleForm, ABoundPassedOverKeepsItsValueEvenWhenItsTextIsCut) {
  const struct {
    double bound;
    const char* typed;
    double stored;
  } cases[] = {
      {1.5e-7, "", 1.5e-7}, {2446616, "", 2446616},  {-12345, "", -12345},
      {1.5e-7, "0", 0},     {2446616, "{Del}", 446},
  };
  for (const auto& c : cases) {
    RulesFixture f(kFields);
    f.writeRules([&](HandoverBlock& b) {
      b.fieldRules[3].ruleKind = 2;
      b.fieldRules[3].minValue = c.bound;
      b.fieldRules[3].maxValue = c.bound;
    });
    f.run(std::string("C{Down*2}{Enter}{Enter}{Enter}{Enter}") + c.typed +
          "{Enter}{Enter}{Esc}{F10}{Esc}");
    const FieldRule qty = f.storedRules()[3];
    EXPECT_EQ(qty.minValue, c.stored) << c.bound << " " << c.typed;
    EXPECT_EQ(qty.maxValue, c.bound) << c.bound;
  }
}

// Every refused formula beeps and tells why on row 24 until Enter; then the key bar is back on
// row 24 and the formula is edited again, the message gone.
TEST(RuleForm, ARefusedFormulaTellsWhyAndTheScreenComesBack) {
  const struct {
    const char* typed;
    const char* message;
    const char* retyped;  // after the refusal, at the cursor where it was
  } cases[] = {
      {"QTY*", "Error : Too few operands/arguments", "2"},
      {"'abc'", "Error : Operand type mis-match", "{Bksp*5}QTY*2"},
      {"", "Error : No equation", "QTY*2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    RulesFixture f(kFields);
    f.run(std::string("C{Down*2}{Enter}C{Enter}") + c.typed + "{Enter}{Enter}" + c.retyped +
          "{Enter}{F10}{Esc}");
    EXPECT_EQ(f.storedRules()[3].formula, "QTY*2");
    EXPECT_GE(f.beeps(), 1);
    const std::vector<std::string> dumps = f.dumps();
    std::size_t refused = 0;
    while (refused < dumps.size() && dumps[refused].find(c.message) == std::string::npos) ++refused;
    ASSERT_LT(refused + 1, dumps.size()) << "no refusal shown";
    EXPECT_NE(dumps[refused].find("\nPress Enter to Continue"), std::string::npos)
        << dumps[refused];
    const std::string after = dumps[refused + 1];
    EXPECT_EQ(after.find("Error"), std::string::npos) << after;
    EXPECT_NE(after.find("\nF1Fieldnames   F2Functions  " + std::string(52, ' ') +
                         "\nEnterEdit    F10Save"),
              std::string::npos)
        << after;
  }
}

// Esc in the formula, or leaving the Rule item, after a switch to calculated puts the rule back
// as it was before the switch; Esc in the formula of a calculated field keeps its formula.
TEST(RuleForm, ASwitchToCalculatedLeftWithoutAFormulaKeepsTheRule) {
  const auto before = [](HandoverBlock& b) {
    FieldRule& city = b.fieldRules[2];
    city.fieldTemplate = "|x  ";
    city.mask = "aaaa";
    city.defaultValue = "ab";
    city.caseConvert = 1;
    city.required = 1;
    FieldRule& qty = b.fieldRules[3];
    qty.ruleKind = 1;
    qty.formula = "QTY*2";
    qty.compiledFormula = compileEquation("QTY*2", tablesFromHandover(b)).code;
  };
  for (const char* keys :
       {"C{Down}{Enter}C{Enter}{Esc}", "C{Down}{Enter}C{Enter}'ab{Esc}", "C{Down}{Enter}C{Esc}",
        "C{Down}{Enter}C{Up}", "C{Down*2}{Enter}{Enter}QTY+{Esc}",
        "C{Down*2}{Enter}{Enter}'abc'{Enter}{Enter}{Esc}"}) {
    SCOPED_TRACE(keys);
    RulesFixture f(kFields);
    f.writeRules(before);
    const RuleTable written = f.storedRules();
    f.run(std::string(keys) + "{F10}{Esc}");
    const RuleTable saved = f.storedRules();
    EXPECT_EQ(saved[2], written[2]);
    EXPECT_EQ(saved[3], written[3]);
    EXPECT_NE(f.dumpWith("  2         CITY           C:12      User", "Template    : |x"), "");
  }
}

// The bounds must agree and a default must be a value of its field, within the range when
// there is one; a refusal tells why until Enter and the value is edited again.
TEST(RuleForm, CrossedBoundsAndDefaultsOfAnotherTypeAreRefused) {
  const struct {
    int field;
    const char* keys;  // from the field's Required item on
    const char* message;
    double minValue, maxValue;
    const char* defaultValue;
  } cases[] = {
      {3, "{Enter}Y{Enter}100{Enter}5{Enter}{Enter}200{Enter}{Enter}",
       "The Min Value is larger than the Max Value.", 100, 200, ""},
      {3, "{Enter}Y{Enter}50{Up}{Enter}0{Up}", "The Min Value is larger than the Max Value.", 0, 0,
       ""},
      {3, "{Enter}{Enter}12a{Enter}{Enter}12{Enter}", "The default value is not a number.", 0, 0,
       "12"},
      {3, "{Enter}Y{Enter}1{Enter}10{Enter}50{Enter}{Enter}5{Enter}",
       "The default value is outside the range of Min Value and Max Value.", 1, 10, "5"},
      {4, "{Enter}{Enter}99999999{Enter}{Enter}07041986{Enter}",
       "The default value is not a valid date.", 0, 0, "07/04/1986"},
      {4, "{Enter}Y{Enter}01/01/1990{Enter}12/31/1999{Enter}07041986{Enter}{Enter}07041996{Enter}",
       "The default value is outside the range of Min Value and Max Value.",
       dayNumberFromText("19900101"), dayNumberFromText("19991231"), "07/04/1996"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RulesFixture f(kFields);
    f.run("C{Down*" + std::to_string(c.field - 1) + "}{Enter}{Enter}" + c.keys + "{Esc}{F10}{Esc}");
    const FieldRule r = f.storedRules()[static_cast<std::size_t>(c.field)];
    EXPECT_EQ(r.minValue, c.minValue);
    EXPECT_EQ(r.maxValue, c.maxValue);
    EXPECT_EQ(r.defaultValue, c.defaultValue);
    const std::string refused = f.dumpWith(c.message);
    EXPECT_NE(refused.find("Press Enter to Continue"), std::string::npos) << refused;
  }
}

TEST(RuleForm, AFormulaWithPickedNamesIsStoredCompiled) {
  RulesFixture f(kFields);
  // F1 picks QTY, then "*2"; F2 picks the first entry, "+", taken back with Backspace.
  f.run("C{Down*2}{Enter}C{Enter}{F1}{Down*2}{Enter}*2{F2}{Enter}{Bksp}{Enter}{F10}{Esc}");
  const FieldRule qty = f.storedRules()[3];
  EXPECT_EQ(qty.ruleKind, 1);
  EXPECT_EQ(qty.formula, "QTY*2");
  EXPECT_EQ(qty.compiledFormula, compileEquation("QTY*2", tablesFromHandover(f.db.m.block)).code);
  const std::string formula = f.dumpWith("Formula     : QTY*2_");
  EXPECT_NE(formula.find("\nF1Fieldnames   F2Functions  " + std::string(52, ' ') +
                         "\nEnterEdit    F10Save"),
            std::string::npos)
      << formula;
}

TEST(RuleForm, ADefaultMustFitTheMask) {
  RulesFixture f(kFields);
  f.writeRules([](HandoverBlock& b) { b.fieldRules[2].mask = "999"; });
  f.run("C{Down}{Enter}{Enter*6}12a{Enter}{Enter}123{Enter}{Esc}{F10}{Esc}");
  EXPECT_EQ(f.storedRules()[2].defaultValue, "123");
  const std::string refused = f.dumpWith("The default value does not fit its assigned mask.");
  EXPECT_NE(refused.find("Press Enter to Continue"), std::string::npos) << refused;
}

TEST(RuleForm, TemplateMaskAndDefaultTypedInTheFrame) {
  RulesFixture f(kFields);
  // The template ABC fills the 10-wide NAME? No: CITY is 12 wide, so "ABC" is accepted; a
  // full-width template without blanks is refused.
  f.run(
      "C{Down}{Enter}{Enter}{Enter}{Enter}ABCDEFGHIJKL{Enter}(   "
      ")-{Enter}999999{Enter}{Enter}12345{Enter}"
      "{Esc}{F10}{Esc}");
  const FieldRule city = f.storedRules()[2];
  EXPECT_EQ(city.fieldTemplate, "(   )-");
  EXPECT_EQ(city.mask, "(999)-999");
  EXPECT_EQ(city.defaultValue, "(123)-45");
  EXPECT_EQ(f.beeps(), 1);
}

TEST(RuleForm, UpFromTheDefaultOfANumberWithoutRangeGoesToRangeCheck) {
  RulesFixture f(kFields);
  f.run("C{Down*2}{Enter}{Enter}{Enter}{Enter}{Up}Y{Enter}5{Enter}9{Esc}{F10}{Esc}");
  const FieldRule qty = f.storedRules()[3];
  EXPECT_EQ(qty.ruleKind, 2);
  EXPECT_EQ(qty.minValue, 5);
  EXPECT_EQ(qty.maxValue, 9);
}

TEST(RuleForm, EscInThePromptKeepsThePreviousPrompt) {
  RulesFixture f(kFields);
  f.writeRules([](HandoverBlock& b) { b.fieldRules[6].prompt = "old"; });
  f.run("C{Down*5}{Enter}{Enter}new{Esc}{Enter}{Enter}{Esc}{F10}{Esc}");
  EXPECT_EQ(f.storedRules()[6].prompt, "old");
}

TEST(FieldList, ThreeFieldsShowThreeRowsAndPgDnDoesNothing) {
  RulesFixture f({{"A", 'C', 3}, {"B", 'N', 5, 2}, {"C", 'D', 8}});
  f.run("C{PgDn}{Down}{Esc}{Esc}");
  const std::string list = f.dumpWith("F i e l d   R u l e s");
  EXPECT_NE(list.find("  Num       Fieldname      Type      Rule "), std::string::npos) << list;
  EXPECT_NE(list.find("  1         A              C:3       User"), std::string::npos) << list;
  EXPECT_EQ(list.find("  4 "), std::string::npos) << list;
  EXPECT_NE(list.find("  3         C              D:8       User"), std::string::npos);
  const std::string rows = f.db.dumps();
  EXPECT_NE(rows.find("  2         B              N:5       User"), std::string::npos);
}

TEST(FieldList, WindowScrollsAndPagesOverManyFields) {
  std::vector<engine::FieldSpec> many;
  for (int i = 1; i <= 14; ++i) many.push_back({"F" + std::to_string(i), 'C', 4});
  RulesFixture f(many);
  // Down six times scrolls by one; PgDn twice stops at field count - 5; PgUp goes back.
  f.run("C{Down*6}{PgDn}{PgDn}{Up}{PgUp}{Esc}{Esc}");
  const std::string all = f.db.dumps();
  EXPECT_NE(all.find("  2         F2"), std::string::npos);
  const std::string paged = f.dumpWith("  14        F14");
  EXPECT_NE(paged.find("  9         F9"), std::string::npos) << paged;
  EXPECT_EQ(paged.find("  8         F8"), std::string::npos) << paged;
}

TEST(FieldList, EscLeavesWithoutSavingAndF10Saves) {
  RulesFixture f(kFields);
  f.run("C{Down}{Enter}{Enter}Y{Esc}{Esc}{Esc}");
  EXPECT_FALSE(f.hasRulesFile());
  f.run("C{Down}{Enter}{Enter}Y{Esc}{F10}{Esc}");
  EXPECT_EQ(f.storedRules()[2].required, 1);
}

TEST(FieldList, F5IsOfferedForAUserEnteredFieldWithALookup) {
  RulesFixture f(kFields);
  f.run("C{Down}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}C{Enter}{Esc}{Esc}");
  const std::string list = f.dumpWith("Create/Edit Lookups");
  EXPECT_NE(list.find("EnterEdit    F10Save    F5Create/Edit Lookups"), std::string::npos) << list;
  EXPECT_EQ(f.rule(2).lookupKind, 1);
  EXPECT_EQ(f.rule(2).lookupColumns[1], 2);
}

TEST(EraseRules, ClearsEveryAttributeAndTheFile) {
  RulesFixture f(kFields);
  f.writeRules([](HandoverBlock& b) {
    b.fieldRules[2].defaultValue = "x";
    b.fieldRules[2].prompt = "p";
    b.fieldRules[2].maskLevel = 1;
    b.fieldRules[2].lookupKind = 1;
    b.fieldRules[2].lookupRows = 1;
    b.fieldRules[2].lookupColumns[1] = 2;
    b.fieldRules[2].lookupTable =
        "\x1E"
        "a";
    b.fieldRules[2].choiceWidth = 1;
  });
  f.run("C{Esc}EN{Esc}");  // N keeps everything
  EXPECT_TRUE(f.hasRulesFile());
  // Load, erase, then edit and save in the same session: nothing old comes back.
  f.run("C{Esc}EYC{F10}{Esc}");
  HandoverBlock cleared = f.db.m.block;
  clearRules(cleared);
  EXPECT_EQ(f.rulesFile(), rulesFileText(cleared));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(f.rule(k), cleared.fieldRules[k]) << k;
  const std::string question = f.dumpWith("E r a s e   R u l e s");
  EXPECT_NE(question.find("Are you sure [Y/N] : "), std::string::npos) << question;
}

TEST(EraseRules, WithoutAFileIsNoError) {
  RulesFixture f(kFields);
  f.run("EY{Esc}");
  EXPECT_FALSE(f.hasRulesFile());
}

TEST(RulesMenu, ItemsHelpAndKeyBar) {
  RulesFixture f(kFields);
  f.run("{Down}{Esc}");
  const std::string menu = f.dumpWith("Re-calculate formulas");
  const char* rows[] = {
      "                          D a t a b a s e   R u l e s",
      "                        Create/Edit Rules",
      "                        Re-Evaluate Rules",
      "                        Erase Rules",
      "Re-calculate formulas and case; Test Required entries, Ranges and Masks",
      "EscMain Menu",
  };
  for (const char* row : rows) EXPECT_NE(menu.find(row), std::string::npos) << row << "\n" << menu;
}

TEST(RulesFile, ADamagedFileIsTheErrorScreen) {
  RulesFixture f(kFields);
  std::ofstream(f.rulesPath(), std::ios::binary) << " 6\r\nNAME\r\n1,0,0\r\n";
  f.db.typeKeys("C{Enter}");
  try {
    runRulesModule(f.db.m);
    FAIL() << "the module went on with a damaged file";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 62);  // "Incompatible File"
    EXPECT_EQ(failure.where, "C:\\PARTS.RUL line 3: seven numbers expected");
  }
}

const std::vector<engine::FieldSpec> kLookupFields = {
    {"NAME", 'C', 10}, {"A", 'C', 5}, {"B", 'C', 5},     {"C", 'C', 5},
    {"D", 'C', 5},     {"E", 'C', 5}, {"LONG", 'C', 50}, {"NOTES", 'M', 10},
};

// A lookup on NAME with the columns and rows given.
std::function<void(HandoverBlock&)> lookupOnName(std::array<int, 7> columns,
                                                 const std::vector<LookupRow>& rows) {
  return [=](HandoverBlock& b) {
    FieldRule& r = b.fieldRules[1];
    r.lookupKind = 1;
    r.lookupColumns = columns;
    r.lookupRows = static_cast<int>(rows.size());
    r.lookupTable = lookupTableOf(rows);
    r.choiceWidth = choiceWidthOf(rows);
  };
}

std::vector<LookupRow> storedLookup(RulesFixture& f) {
  return lookupRowsOf(f.storedRules()[1].lookupTable);
}

TEST(LookupEditor, NoMoreThan148Rows) {
  RulesFixture f(kLookupFields);
  // The lookup kind is chosen in the form (a table never stored is no lookup in the file).
  std::string keys = "C{Enter}{Enter*7}C{Enter}{F5}";
  for (int i = 0; i < 147; ++i) keys += "x{Down}";
  keys += "x{Down}{F3}{F10}{F10}{Esc}";
  f.run(keys);
  EXPECT_EQ(f.storedRules()[1].lookupRows, 148);
  EXPECT_EQ(f.beeps(), 2);  // Down and Insert on the full table
  const std::string table =
      f.dumpWith("F1Add Column  F2Remove Column  F3Insert F4Move F5Delete F10Continue");
  EXPECT_NE(table.find("NAME"), std::string::npos) << table;
}

TEST(LookupEditor, ColumnsAreAddedUpToSixEachFieldOnce) {
  RulesFixture f(kLookupFields);
  // NAME is refused (already the choice column), then A to E are added; a seventh is refused.
  f.run(
      "C{Enter}{Enter*7}V{Enter}{F5}{F1}{Enter}{Enter}{Enter}{F1}{Enter}{F1}{Enter}{F1}{Enter}{F1}{"
      "Enter}{F1}{Enter}"
      "n1{Tab}a1{Tab}b1{Tab}c1{Tab}d1{Tab}e1{Enter}{F10}{F10}{Esc}");
  const FieldRule name = f.storedRules()[1];
  EXPECT_EQ(name.lookupColumns, (std::array<int, 7>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(storedLookup(f), (std::vector<LookupRow>{{"n1", "a1", "b1", "c1", "d1", "e1"}}));
  EXPECT_EQ(name.lookupRows, 1);  // the new row after the last column had no choice
  EXPECT_NE(f.dumpWith("That field has already been selected."), "");
  EXPECT_NE(f.dumpWith("No more columns may be added.", "Press Enter to Continue"), "");
  const std::string header = f.dumpWith("n1          a1     b1     c1     d1     e1");
  EXPECT_NE(header.find(" NAME        A      B      C      D      E"), std::string::npos) << header;
}

TEST(LookupEditor, AMemoFieldIsNoColumn) {
  RulesFixture f({{"NAME", 'C', 10}, {"NOTES", 'M', 10}, {"CITY", 'C', 8}});
  f.writeRules(lookupOnName({0, 1}, {{"x"}}));
  f.run("C{F5}{F1}{Down}{Enter}{Enter}{F10}{F10}{Esc}");
  EXPECT_EQ(f.storedRules()[1].lookupColumns, (std::array<int, 7>{0, 1, 3}));
  EXPECT_EQ(f.beeps(), 1);
}

TEST(LookupEditor, RemovingAColumnMovesTheCellsToItsRightLeft) {
  RulesFixture f(kLookupFields);
  f.writeRules(lookupOnName({0, 1, 2, 3, 4}, {{"n1", "a1", "b1", "c1"}, {"n2", "a2", "", "c2"}}));
  f.run("C{F5}{F2}{Enter}{Tab}{Tab}{F2}N{F2}Y{F10}{F10}{Esc}");
  EXPECT_EQ(storedLookup(f), (std::vector<LookupRow>{{"n1", "a1", "c1"}, {"n2", "a2", "c2"}}));
  EXPECT_EQ(f.storedRules()[1].lookupColumns, (std::array<int, 7>{0, 1, 2, 4}));
  EXPECT_NE(f.dumpWith("You cannot delete the first Choice column"), "");
  EXPECT_NE(f.dumpWith("All data in this column will be lost.  Are you sure [Y/N] : "), "");
}

TEST(LookupEditor, RowsWithoutAChoiceAreNotKept) {
  RulesFixture f(kLookupFields);
  f.writeRules(lookupOnName({0, 1, 2}, {{"n1", "a1"}}));
  // Down adds a row; a value in its second column, then Down beeps back to the choice; Up on
  // that last row drops it; a new row left empty with F10 is dropped too.
  f.run("C{F5}{Down}{Tab}zz{Down}{Up}{Down}{F10}{F10}{Esc}");
  EXPECT_EQ(storedLookup(f), (std::vector<LookupRow>{{"n1", "a1"}}));
  EXPECT_EQ(f.beeps(), 1);
}

TEST(LookupEditor, InsertMoveAndDelete) {
  RulesFixture f(kLookupFields);
  f.writeRules(lookupOnName({0, 1}, {{"a"}, {"b"}, {"c"}}));
  // Move a below c; insert "new" before b (now row 1); delete c.
  f.run("C{F5}{F4}{Down}{Down}{Enter}{F3}new{Down}{Down}{F5}{F10}{F10}{Esc}");
  EXPECT_EQ(storedLookup(f), (std::vector<LookupRow>{{"new"}, {"b"}, {"a"}}));
  const std::string moving =
      f.dumpWith("Use \u2191\u2193 to point to new position, then press Enter");
  EXPECT_NE(moving.find("\u2192"), std::string::npos) << moving;  // the row being moved
}

TEST(LookupEditor, DeletingTheOnlyRowEmptiesIt) {
  RulesFixture f(kLookupFields);
  f.writeRules(lookupOnName({0, 1, 2}, {{"a", "b"}}));
  f.run("C{F5}{F5}{F10}{F10}{Esc}");
  const FieldRule name = f.storedRules()[1];
  EXPECT_EQ(name.lookupRows, 1);
  EXPECT_EQ(name.lookupTable, "\x1E");
  EXPECT_EQ(name.choiceWidth, 0);
}

TEST(LookupEditor, AWideCellShows35CharactersAndScrolls) {
  RulesFixture f(kLookupFields);
  f.writeRules(lookupOnName({0, 1, 7}, {{"n"}}));
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";  // 44 characters
  f.run("C{F5}{Tab}" + text + "{Enter}{F10}{F10}{Esc}");
  EXPECT_EQ(storedLookup(f), (std::vector<LookupRow>{{"n", text}}));
  const std::string typing = f.dumpWith("0123456789ABCDEFG");
  EXPECT_NE(typing.find(" n           klmnopqrstuvwxyz0123456789ABCDEFGH_ "), std::string::npos)
      << typing;
  const std::string shown = f.dumpWith("abcdefghijklmnopqrstuvwxyz012345678 ");
  EXPECT_NE(shown.find(" NAME        LONG"), std::string::npos) << shown;
}

TEST(LookupEditor, EscAfterYesLeavesTheRuleAsItWas) {
  RulesFixture f(kLookupFields);
  f.writeRules(lookupOnName({0, 1}, {{"a"}}));
  f.run("C{F5}zz{Esc}N{Esc}Y{F10}{Esc}");
  EXPECT_EQ(storedLookup(f), (std::vector<LookupRow>{{"a"}}));
  EXPECT_NE(f.dumpWith("All changes to the lookup table will be lost.  Are you sure [Y/N] : "), "");
}

TEST(LookupEditor, ColumnsBeyondTheScreenAreMarked) {
  RulesFixture f({{"NAME", 'C', 10}, {"W1", 'C', 30}, {"W2", 'C', 30}, {"W3", 'C', 30}});
  f.writeRules(lookupOnName({0, 1, 2, 3, 4}, {{"n", "w1", "w2", "w3"}}));
  // NAME, W1 and W2 fit, W3 would reach column 80: the arrow on the right. Tab to W3 scrolls
  // the columns, and the arrow on the left shows.
  f.run("C{F5}{Tab}{Tab}{Tab}{Esc}Y{Esc}{Esc}");
  const auto line2 = [](const std::string& dump) {
    if (dump.empty()) return std::string(80, ' ');
    const std::size_t start = dump.find('\n') + 1;
    return dump.substr(start, dump.find('\n', start) - start);
  };
  const std::string gap(30, ' ');  // the rest of a 30-wide column and the 2 between columns
  const std::string first = f.dumpWith(" NAME        W1" + gap + "W2");
  EXPECT_EQ(line2(first).substr(line2(first).size() - 3), "\u25BA") << first;
  const std::string scrolled = f.dumpWith(" W2" + gap + "W3");
  EXPECT_EQ(line2(scrolled).substr(0, 3), "\u25C4") << scrolled;
  EXPECT_NE(scrolled.find(" w2" + gap + "w3"), std::string::npos) << scrolled;
}

}  // namespace
}  // namespace q7::test
