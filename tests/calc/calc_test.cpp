/*
 * Tests the calculation module at three levels: pure conversions of values and text, single
 * screens and runs called on a CalcState, and whole sessions driven by a key script. The database
 * tests build a small PARTS table in a fixture, type keys ahead, run the code, then read back
 * stored fields, screen rows and the count of sounds. Expected field texts are given at full field
 * width, blanks included.
 */
#include <gtest/gtest.h>

#include "base/failure.h"
#include "calc/calc_module.h"
#include "calc/calc_state.h"
#include "calc/case_text.h"
#include "calc/field_calculation.h"
#include "calc/field_menu.h"
#include "calc/statistics.h"
#include "format/field_text.h"
#include "mainmenu/defaults.h"
#include "select/walker.h"
#include "support/test_database.h"

namespace q7::test {
namespace {

// Compiles and evaluates in a context of its own with no record set up, so it suits equations that
// read no fields. A parse error fails the test under the equation's text, but the evaluation still
// goes on.
EvalResult evaluated(const std::string& equation) {
  ExprContext context;
  const CompiledEquation compiled = compileEquation(equation, context.tables);
  EXPECT_EQ(compiled.error, 0) << equation;
  return evaluateEquation(compiled.code, context);
}

struct TextCase {
  const char* equation;
  char type;
  int width, decimals;
  const char* stored;
};

TEST(FieldText, ResultsFitTheFieldsWidthAndDecimals) {
  // 1234.5 with two decimals is 1234.50, seven characters for a width of 5, so the field fills
  // with asterisks. -2.345 rounds its half away from zero, to -2.35. Text is cut or padded on the
  // right, and a zero character ends it.
  const TextCase cases[] = {
      {"1234.5", 'N', 5, 2, "*****"},
      {"-2.345", 'N', 8, 2, "   -2.35"},
      {"7", 'N', 6, 1, "   7.0"},
      {"'ABCDEF'", 'C', 3, 0, "ABC"},
      {"'A'", 'C', 3, 0, "A  "},
      {"'AB'+CHR(0)+'CD'", 'C', 5, 0, "AB   "},
      {"CTOD('')", 'D', 8, 0, "        "},
      {"CTOD('07/04/1986')", 'D', 8, 0, "19860704"},
      {".T.", 'L', 1, 0, "T"},
      {"1 > 2", 'L', 1, 0, "F"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(fieldTextOf(evaluated(c.equation), c.type, c.width, c.decimals), c.stored)
        << c.equation;
  // No text for a date that eight digits cannot hold, rather than another date's.
  for (const char* equation : {"CTOD('')+30", "CTOD('12/31/9999')+1", "CTOD('')-1"})
    EXPECT_EQ(fieldTextOf(evaluated(equation), 'D', 8, 0), std::nullopt) << equation;
}

struct CaseCase {
  const char* text;
  int conversion;
  const char* converted;
};

TEST(FieldText, CaseConversions) {
  // Leading blanks move to the end, so the text keeps its length: 12 characters before and after
  // in the first case. A letter after a hyphen starts a word, one after an apostrophe does not.
  // The accented letters are DOS code page bytes: 82 is a small e acute, 90 its capital.
  const CaseCase cases[] = {
      {"  big red   ", kFirstCapital, "Big red     "},
      {"rock'n roll semi-final", kWordCapitals, "Rock'n Roll Semi-Final"},
      {"BLUE-GREEN PAINT", kLowerWords, "Blue-Green Paint"},
      {"NO. TEN ", kLowerFirst, "No. ten "},
      {"Mixed Case1", kUppercase, "MIXED CASE1"},
      {"Mixed \x82t\xE9", kLowercase, "mixed \x82t\xE9"},
      {"jos\x82 M\x9ALLER", kLowerWords, "Jos\x82 M\x81ller"},  // José Müller
      {"\x82t\x82", kUppercase, "\x90T\x90"},
      {"     ", kUppercase, "     "},
  };
  for (const CaseCase& c : cases)
    EXPECT_EQ(convertCase(c.text, c.conversion), c.converted) << c.text;
}

struct ModuleFixture {
  TestDatabase db;
  explicit ModuleFixture(std::vector<engine::FieldSpec> fields, std::vector<Row> rows)
      : db("PARTS", std::move(fields), rows) {}
  // Runs the module over the key script until it leaves for the main menu.
  void runModule(std::string_view keys) {
    // The keys are queued before the module starts, as it reads them while it runs. The script
    // must end by leaving for the main menu, which shows as LeaveModule.
    db.typeKeys(keys);
    EXPECT_THROW(runCalcModule(db.m), LeaveModule);
  }
};

TEST(Calculation, MarkedRecordStaysMarkedAndAFailedRecordIsLeftAsItIs) {
  ModuleFixture f({{"NAME", 'C', 6, 0}, {"QTY", 'N', 4, 0}, {"SHARE", 'N', 7, 2}},
                  {{{"a", "2", "1"}}, {{"b", "0", "1"}, true}, {{"c", "4", "1"}}});
  CalcState state(f.db.m);
  state.resultField = 3;
  ExprTables& tables = state.context.tables;
  state.compiledCalculation = compileEquation("100/QTY", tables).code;
  state.range.endRecord = 3;
  // runCalculation goes on from where the walker stands, so the range is set and the walk begun
  // before each run.
  beginWalk(f.db.m, state.range, state.walker);
  runCalculation(state);
  EXPECT_EQ(f.db.field(1, 3), "  50.00");
  EXPECT_EQ(f.db.field(2, 3), "      1");  // division by zero: not written
  EXPECT_EQ(f.db.field(3, 3), "  25.00");
  EXPECT_TRUE(f.db.deleted(2));
  EXPECT_NE(f.db.screenRow(24).find("Error : Illegal arguments"), std::string::npos);
  // The record that failed is counted as well: 3, though only two were written.
  EXPECT_NE(f.db.screenRow(6).find("Records Calculated : 3"), std::string::npos)
      << f.db.screenRow(6);

  // Writing a marked record keeps its mark.
  state.compiledCalculation = compileEquation("QTY+0.5", tables).code;
  // A fresh range drops the earlier bounds; start and end on 2 leave just the marked record, whose
  // QTY of 0 gives 0.50.
  state.range = RangeSelection{};
  state.range.startRecord = 2;
  state.range.endRecord = 2;
  beginWalk(f.db.m, state.range, state.walker);
  runCalculation(state);
  EXPECT_EQ(f.db.field(2, 3), "   0.50");
  EXPECT_TRUE(f.db.deleted(2));
}

TEST(Calculation, ADateOutsideTheYearsOneTo9999LeavesTheRecordAndSaysOverflow) {
  ModuleFixture f({{"NAME", 'C', 6, 0}, {"SINCE", 'D', 8, 0}},
                  {{{"a", "19860704"}}, {{"b", ""}}, {{"c", "99991201"}}});
  CalcState state(f.db.m);
  state.resultField = 2;
  // 4 July plus 30 days is 3 August; 1 December 9999 plus 30 is 31 December 9999, the last date
  // that fits. The blank date stays blank.
  state.compiledCalculation = compileEquation("SINCE+30", state.context.tables).code;
  state.range.endRecord = 3;
  beginWalk(f.db.m, state.range, state.walker);
  runCalculation(state);
  EXPECT_EQ(f.db.field(1, 2), "19860803");
  EXPECT_EQ(f.db.field(2, 2), "        ");
  EXPECT_EQ(f.db.field(3, 2), "99991231");
  // Record 3 now holds the last date, so one more day overflows and the field must keep its old
  // value.
  state.compiledCalculation = compileEquation("SINCE+1", state.context.tables).code;
  state.range.startRecord = 3;
  beginWalk(f.db.m, state.range, state.walker);
  runCalculation(state);
  EXPECT_EQ(f.db.field(3, 2), "99991231");
  EXPECT_NE(f.db.screenRow(24).find("Error : Overflow"), std::string::npos) << f.db.screenRow(24);
}

TEST(Menus, HotLettersAreShownBeforeTheBarHasVisitedTheirEntries) {
  // The module menu, then the case conversion menu, as they wait for their first key.
  ModuleFixture f({{"NAME", 'C', 6, 0}}, {{{"a"}}});
  f.db.m.block.palette = mainmenu::defaultPalette();
  f.runModule("C{Esc}{Esc}");
  const std::vector<ScreenBuffer>& screens = f.db.waitedScreens();
  ASSERT_GE(screens.size(), 2u);
  const Palette& palette = f.db.m.block.palette;
  const uint8_t hot = attributeOf(palette.keyText.foreground, palette.keyText.background);
  const uint8_t normal = attributeOf(palette.normal.foreground, palette.normal.background);
  // Were both pairs the same, the attribute checks below would pass without proving anything.
  ASSERT_NE(hot, normal);
  // Row 8 is the entry without the bar: its C, then the rest in the normal pair.
  EXPECT_EQ(screens[0].at(8, 20).ch, 'C');
  EXPECT_EQ(screens[0].at(8, 20).attr, hot);
  EXPECT_EQ(screens[0].at(8, 21).attr, normal);
  // The entries stand on every second row; the loop starts at 8 because the bar lies on row 6.
  for (int row = 8; row <= 16; row += 2) {
    EXPECT_EQ(screens[1].at(row, 25).attr, hot) << row;
    EXPECT_EQ(screens[1].at(row, 26).attr, normal) << row;
  }
  EXPECT_EQ(screens[1].at(16, 25).ch, 'Z');
}

TEST(Calculation, EquationScreenRefusesOtherTypesAndShowsParseErrors) {
  ModuleFixture f({{"NAME", 'C', 6, 0}, {"SINCE", 'D', 8, 0}}, {{{"a", "19860704"}}});
  CalcState state(f.db.m);
  state.resultField = 2;
  // The result field is a date, so a character equation is refused with a beep and no error text;
  // Esc then leaves the screen, which returns false.
  f.db.typeKeys("NAME{F10}{Esc}");
  EXPECT_FALSE(equationScreen(state));
  EXPECT_EQ(f.db.console->soundsMade.size(), 1u);
  EXPECT_EQ(f.db.dumps().find("Error"), std::string::npos);

  // The first F10 meets the unfinished SINCE+ and shows a parse error. The text stays for editing,
  // so typing 1 completes it and the second F10 is accepted.
  f.db.typeKeys("SINCE+{F10}1{F10}");
  EXPECT_TRUE(equationScreen(state));
  const std::string dumps = f.db.dumps();
  EXPECT_NE(dumps.find("SINCE = SINCE+"), std::string::npos);
  EXPECT_NE(dumps.find("Error : "), std::string::npos);
  EXPECT_NE(dumps.find("F10Continue    F1fieldnames    F2Functions"), std::string::npos);

  // F1 inserts the picked field name at the cursor.
  f.db.typeKeys("{F1}{Enter}{F10}{Esc}");
  EXPECT_FALSE(equationScreen(state));
  EXPECT_NE(f.db.dumps().find("SINCE = NAME"), std::string::npos);
}

TEST(FieldMenu, PagesOfTwentyAndNameEntry) {
  std::vector<engine::FieldSpec> fields;
  // 25 fields make a full page of 20 and a second one of 5; F22 is the one numeric field, so that
  // its line can be told from the others.
  for (int i = 1; i <= 25; ++i)
    fields.push_back({"F" + std::to_string(i), i == 22 ? 'N' : 'C', 3, 0});
  ModuleFixture f(fields, {});
  CalcState state(f.db.m);
  // The last PgDn puts the bar on field 21, the first of page two, and Down moves it to 22.
  f.db.typeKeys("{PgDn}{PgUp}{PgDn}{Down}{Enter}");
  EXPECT_EQ(fieldSelectionMenu(state, FieldMenuMode::resultField), 22);
  const std::string dumps = f.db.dumps();
  EXPECT_NE(dumps.find(" F20                C:3"), std::string::npos);
  EXPECT_NE(dumps.find(" F22                N:3"), std::string::npos);
  EXPECT_NE(dumps.find("PgDn Next  Page  "), std::string::npos);
  EXPECT_NE(dumps.find("PgUp Prev. Page  "), std::string::npos);
  EXPECT_NE(dumps.find("Select RESULT field : "), std::string::npos);
  // The next visit starts on the page of the field after the last chosen: 23.
  f.db.typeKeys("f5x{Enter}{Bksp*3}{Enter}{Esc}");
  EXPECT_EQ(fieldSelectionMenu(state, FieldMenuMode::resultField), 0);
  EXPECT_EQ(f.db.console->soundsMade.size(), 1u);  // F5X is no field
  const std::string entry = f.db.dumps();
  EXPECT_NE(entry.find("Select RESULT field : ▌F5x"), std::string::npos) << entry;
  f.db.typeKeys("f7{Enter}");
  EXPECT_EQ(fieldSelectionMenu(state, FieldMenuMode::resultField), 7);
}

TEST(FieldMenu, CaseConversionMarks) {
  ModuleFixture f({{"N1", 'N', 3, 0}, {"C1", 'C', 3, 0}, {"N2", 'N', 3, 0}, {"C2", 'C', 3, 0}}, {});
  CalcState state(f.db.m);
  // Starts on C1; Enter marks it and moves to C2; Enter marks C2 and wraps to C1; Enter
  // clears C1 again.
  f.db.typeKeys("{Enter}{Enter}{Enter}{Up}{Enter}{F10}");
  EXPECT_EQ(fieldSelectionMenu(state, FieldMenuMode::caseConversion), 1);
  // Marks are indexed by field number from 1, so C1 is 2 and C2 is 4.
  EXPECT_FALSE(state.marks[2]);
  EXPECT_TRUE(state.marks[4]);
  EXPECT_EQ(f.db.console->soundsMade.size(), 1u);  // N1 is no character field
  // Cleared first, so that the marks found afterwards can only come from F3, which must pass over
  // the numeric fields.
  state.marks.fill(false);
  f.db.typeKeys("{F3}{F10}");
  EXPECT_EQ(fieldSelectionMenu(state, FieldMenuMode::caseConversion), 1);
  EXPECT_TRUE(state.marks[2] && state.marks[4] && !state.marks[1] && !state.marks[3]);
}

// The bar of the module menu and of the case conversion menu lies over the whole item.
TEST(CalcMenus, TheBarCoversTheItem) {
  ModuleFixture f({{"NAME", 'C', 6, 0}}, {});
  // A highlight pair set here gives the bar a known attribute to look for.
  f.db.m.block.palette.highlight = {0, 3};
  struct BarCase {
    const char* keys;
    int row, firstColumn, lastColumn;
  };
  const BarCase cases[] = {
      {"", 6, 20, 52},   // Field Calculations using Formulas
      {"C", 6, 25, 50},  // as wide as First Character Conversion
  };
  for (const BarCase& c : cases) {
    f.db.typeKeys(c.keys);
    // The script runs out while a menu waits for its next key, which leaves that menu, bar and
    // all, on the screen for the checks.
    EXPECT_THROW(runCalcModule(f.db.m), KeyScriptExhausted);
    for (int column = c.firstColumn; column <= c.lastColumn; ++column)
      EXPECT_EQ(f.db.console->screen.at(c.row, column).attr, attributeOf(0, 3))
          << c.keys << " column " << column;
  }
}

TEST(FieldMenu, NoCharacterFieldsBeepsAndCancels) {
  ModuleFixture f({{"N1", 'N', 3, 0}}, {});
  // The case conversion menu again after the beep, then Esc twice to the main menu.
  f.runModule("CU{Esc}{Esc}");
  EXPECT_EQ(f.db.console->soundsMade.size(), 1u);
}

TEST(Statistics, FiguresOfNumberTextDateAndLogicalFields) {
  ModuleFixture f(
      {{"AMOUNT", 'N', 6, 1}, {"NAME", 'C', 6, 0}, {"SINCE", 'D', 8, 0}, {"OK", 'L', 1, 0}},
      {{{"3", "Zebra", "19990101", "T"}},
       {{"-1.5", "apple", "", "F"}},
       {{"10", "Mole", "19860704", "T"}},
       {{"", "", "20000229", "F"}}});
  Statistics stats;
  stats.slots[1].field = 1;
  stats.slots[2].field = 2;
  stats.slots[3].field = 3;
  stats.slots[4].field = 4;
  // Slots count from 1 and are made ready by useSlots before the first record is gathered.
  useSlots(f.db.m, stats);
  RangeSelection range;
  // The fourth record stays outside the range: the figures cover 3, -1.5 and 10, with sum 11.5 and
  // average 3.83, shown as 3.8.
  range.endRecord = 3;
  RecordWalker walker;
  ExprContext context = f.db.context();
  beginWalk(f.db.m, range, walker);
  // nextRecord sets endReached while still handing over the last record, so the flag is tested
  // before the next call and not after this one.
  while (!walker.endReached && nextRecord(f.db.m, range, walker, context.record) == 0)
    gatherRecord(walker.image, stats);
  showStatisticsResult(f.db.m, stats);
  const std::string screen = f.db.screenText();
  // Text compares by character code, capitals before small letters: Mole is the lowest, then
  // Zebra, and apple is the highest.
  for (const char* line :
       {"RECORD COUNT :3", "AMOUNT", "LOWEST : -1.5                     SUM : 11.5",
        "HIGHEST: 10.0                     AVG.: 3.8", "LOWEST : Mole  ", "HIGHEST: apple ",
        "HIGHEST: 01/01/1999", "OK    "})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  // A logical field shows no lowest or highest, so no such label may follow its name.
  EXPECT_EQ(screen.find("LOWEST", screen.find("OK    ")), std::string::npos);
  EXPECT_EQ(f.db.screenRow(14), "LOWEST :" + std::string(72, ' '));  // the blank date

  // A blank number counts as 0; slot 3 after an empty slot 2 is not used.
  Statistics blank;
  blank.slots[1].field = 1;
  blank.slots[3].field = 2;
  useSlots(f.db.m, blank);
  EXPECT_EQ(blank.usedSlots, 1);
  // The image is the bare fields without a deletion mark: 6 + 6 + 8 + 1 = 21 characters, here a
  // 4.0 and 15 blanks.
  gatherRecord(std::string("   4.0") + std::string(15, ' '), blank);
  gatherRecord(std::string(21, ' '), blank);
  EXPECT_EQ(blank.slots[1].lowest, 0);
  EXPECT_EQ(blank.slots[1].sum, 4);
}

TEST(Statistics, StartOptionOneOpensTheSetupAtOnce) {
  ModuleFixture f({{"AMOUNT", 'N', 6, 1}}, {{{"3"}}, {{"5"}}});
  f.db.m.block.startOption = 1;
  // The script begins with the field name, with no key for the module menu. The values 3 and 5
  // give the average of 4.0.
  f.runModule("AMOUNT{F10}{F10}{Enter}");
  const std::string dumps = f.db.dumps();
  EXPECT_NE(dumps.find("Enter the fieldname for statistical display"), std::string::npos);
  EXPECT_NE(dumps.find("F1Fieldnames   F10Continue"), std::string::npos);
  EXPECT_NE(dumps.find("HIGHEST: 5.0                      AVG.: 4.0"), std::string::npos);
}

TEST(CaseConversion, MarkedFieldsOverASearchList) {
  ModuleFixture f({{"NAME", 'C', 12, 0}, {"CITY", 'C', 8, 0}},
                  {{{"ann smith", "oslo"}}, {{"bob jones", "rome"}}, {{"cy young", "lima"}}});
  // A walk follows the search list only in state 1, so the F9 and B keys must select it.
  f.db.m.block.searchListState = -1;
  // Two entries, record 3 before record 1; record 2 is not listed and must keep its small letters.
  f.db.writeSearchList(2, {3, 1});
  // Change Case, Uppercase, mark NAME only, F9 to the search list (B), F10.
  f.runModule("CU{Enter}{F10}{F9}B{F10}{Esc}");
  EXPECT_EQ(f.db.field(1, 1), "ANN SMITH   ");
  EXPECT_EQ(f.db.field(2, 1), "bob jones   ");
  EXPECT_EQ(f.db.field(3, 1), "CY YOUNG    ");
  EXPECT_EQ(f.db.field(3, 2), "lima    ");
}

}  // namespace
}  // namespace q7::test
