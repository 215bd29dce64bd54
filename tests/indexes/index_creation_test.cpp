// Creating an index through its screens (file name, mode, table, equation) and rebuilding
// indexes: the list, the files (checked with q7db) and the reference file afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/record_manager.h"
#include "fixture.h"
#include "indexes/create_index.h"
#include "indexes/rebuild_indexes.h"
#include "support/test_module.h"

namespace q7::test {
namespace {

std::vector<Index> threeIndexes() {
  return {{"NAMES", "NAME", 'C', 10, 0},
          {"CITIES", "UPPER(CITY)", 'C', 12, 5},
          {"PRICES", "PRICE", 'N', 8, 0}};
}

TEST(IndexCreation, FromTheTable) {
  IndexFixture f({});
  f.keys("newix{Enter}TNAME{Enter}{Enter}PRICE{Enter}D{F10}{F10}");
  createIndex(*f.state);
  const HandoverBlock& b = f.block();
  ASSERT_EQ(b.indexCount, 1);
  EXPECT_EQ(b.indexNames[1], "NEWIX");
  EXPECT_EQ(b.indexKeyTypes[1], 'C');
  EXPECT_EQ(b.indexKeyLengths[1], 18);
  EXPECT_EQ(b.indexFlags[1], 0);
  EXPECT_EQ(b.primaryIndex, 1);
  EXPECT_EQ(b.primaryIndexLabel, "NAME+INVERT(STR(PRIC");
  EXPECT_EQ(f.slotExpression(1), "NAME+INVERT(STR(PRICE, 8, 2))");
  EXPECT_EQ(f.fileKeyLength("NEWIX"), 18);
  EXPECT_EQ(f.check("NEWIX"), "");
  std::string raw;
  const ReferenceIndexes r = f.reference(&raw);
  EXPECT_EQ(raw.substr(16, 8), "NEWIX   ");
  EXPECT_EQ(r.primaryIndex, 1);

  const std::string screens = f.db->dumps();
  for (const char* text :
       {"I n d e x   F i l e s", "No Index Files !",
        "Enter filename for the index file : ", "I n d e x   C r e a t i o n", "Table Mode",
        "Equation Mode", "Create an Index by filling in a table", "I n d e x   T a b l e",
        "Level    Field         Direction", "1        NAME          A", "2        PRICE         D",
        "Select the fieldname to index     F1Fieldnames",
        "Select the sort direction: Ascending or Descending", "F10Continue    F5Delete",
        "Index equation :   NAME+INVERT(STR(PRICE, 8, 2))___",
        "Allow          : [ All / Unique only / unique with Exceptions ]: A",
        "Case sensitive : [ Y / N ] : N", "Allow records with duplicate index values"}) {
    EXPECT_NE(screens.find(text), std::string::npos) << text;
  }
  // The build screen, as the run left it.
  EXPECT_EQ(f.db->screenRow(1).find("B u i l d i n g    I n d e x"), 25u);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 20), "Records indexed: 6  ");
}

TEST(IndexCreation, TableKeys) {
  IndexFixture f({});
  // A logical field is refused; F1 picks NAME; Down from an empty level is refused; X is no
  // direction; F5 takes out CITY; Shift+Tab goes back to level 1's direction; Down from a
  // direction onto an empty level asks for its field.
  f.keys(
      "IX{Enter}TOK{Enter}{F1}{Enter}{Down}{Down}CITY{Tab}X{Enter}D{Enter}PRICE{Up}{F5}{ShiftTab}D{"
      "Enter}"
      "{Tab}{Down}SINCE{F10}{Esc}{Esc}");
  EXPECT_ANY_THROW(createIndex(*f.state));  // the second Esc leaves for the main menu
  EXPECT_EQ(f.beeps(), 3);
  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("Index equation :   INVERT(NAME)+STR(PRICE, 8, 2)+CDATE(SINCE)___"),
            std::string::npos)
      << screens;
  EXPECT_NE(screens.find("NAME      ,C"), std::string::npos);  // the Fieldnames list
  EXPECT_EQ(f.block().indexCount, 0);                          // nothing made
  EXPECT_FALSE(f.exists("IX.NDX"));
}

TEST(IndexCreation, FromAnEquationWithItsRules) {
  IndexFixture f({{"NAMES", "NAME", 'C', 10, 0}});
  f.keys(
      "bycity{Enter}E"
      "SUBSTR(NAME,0){Enter}{Bksp*14}upper(city{Enter})+name{Enter}"
      "Q{Enter}u{Down}y{Up}{F10}");
  createIndex(*f.state);
  const HandoverBlock& b = f.block();
  ASSERT_EQ(b.indexCount, 2);
  EXPECT_EQ(b.indexNames[2], "BYCITY");
  EXPECT_EQ(b.indexFlags[2], 5);  // unique only, case-sensitive
  EXPECT_EQ(b.indexKeyLengths[2], 22);
  EXPECT_EQ(b.primaryIndex, 2);
  EXPECT_EQ(f.slotExpression(2), "UPPER(CITY)+NAME");
  EXPECT_EQ(f.check("BYCITY"), "");
  EXPECT_EQ(f.reference().indexFlags[2], 5);
  EXPECT_EQ(f.beeps(), 3);  // the two errors and Q
  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("Error : Illegal arguments"), std::string::npos);
  EXPECT_NE(screens.find("Error : Unbalanced parentheses"), std::string::npos);
  EXPECT_NE(screens.find("Enter the index equation    F1Fieldnames   F2Functions"),
            std::string::npos);
  EXPECT_NE(screens.find("Only answer YES if the index file will also be used with dBASE III"),
            std::string::npos);
  EXPECT_NE(screens.find("Exceptions ]: U"), std::string::npos);
}

TEST(IndexCreation, TextConstantsAreStoredAsTheFileKeepsThem) {
  // The file keeps the expression in capitals; the keys are built from that very text, so the
  // next program to open the index builds the same keys.
  IndexFixture f({});
  f.keys("LEEDS{Enter}Ecity='leeds'{F10}");
  createIndex(*f.state);
  ASSERT_EQ(f.block().indexCount, 1);
  EXPECT_EQ(f.slotExpression(1), "CITY='LEEDS'");
  EXPECT_EQ(f.block().indexKeyTypes[1], 'L');
  EXPECT_EQ(f.check("LEEDS"), "");
}

TEST(IndexCreation, DateKeyOnTheEmptyDatabase) {
  IndexFixture f({}, {});
  f.keys("DATES{Enter}ESINCE{F10}");
  createIndex(*f.state);
  const HandoverBlock& b = f.block();
  ASSERT_EQ(b.indexCount, 1);
  EXPECT_EQ(b.indexKeyTypes[1], 'D');
  EXPECT_EQ(b.indexKeyLengths[1], 10);
  EXPECT_EQ(b.indexFlags[1], 8);
  EXPECT_EQ(f.fileKeyLength("DATES"), 8);
  EXPECT_EQ(f.check("DATES"), "");
  EXPECT_EQ(f.db->screenRow(6).substr(0, 19), "Records indexed: 0 ");
}

TEST(IndexCreation, FileNamesRefused) {
  IndexFixture f({{"NAMES", "NAME", 'C', 10, 0}, {"GONE", "CITY", 'C', 12, 0}});
  f.writeBack();
  std::filesystem::remove(f.file("GONE.NDX"));
  // A dot, a blank, a listed file, a name of the list whose file has gone; nine characters
  // cannot be typed; Esc on the mode menu leaves for the main menu.
  f.keys("A.B{Enter}A B{Enter}names{Enter}{Enter}GONE{Enter}{Enter}ABCDEFGHI{Enter}{Esc}");
  EXPECT_ANY_THROW(createIndex(*f.state));
  EXPECT_EQ(f.beeps(), 4);
  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("You may not create an index with any of the above names."),
            std::string::npos);
  EXPECT_NE(screens.find("\nNAMES   "), std::string::npos);  // listed on row 3 from column 1
  EXPECT_NE(screens.find("Enter filename for the index file : ABCDEFGH"), std::string::npos);
  EXPECT_EQ(f.block().indexCount, 2);
  EXPECT_FALSE(f.exists("ABCDEFGH.NDX"));
  // An empty name goes back to the menu at once.
  f.keys("{Enter}");
  createIndex(*f.state);
  EXPECT_EQ(f.db->screenRow(1).find("I n d e x   F i l e s"), 29u);
}

TEST(IndexCreation, SixthIndexIsRefused) {
  std::vector<Index> five;
  for (const char* name : {"I1", "I2", "I3", "I4", "I5"})
    five.push_back({name, "NAME", 'C', 10, 0});
  IndexFixture f(five);
  f.keys("{Enter}");
  createIndex(*f.state);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 58),
            "You cannot create more than five indexes for each database");
  EXPECT_EQ(f.block().indexCount, 5);
}

TEST(IndexRebuild, AllInSlotOrderRecreatingAMissingFile) {
  IndexFixture f(threeIndexes());
  f.block().palette = distinctPalette();
  f.block().primaryIndex = 3;
  f.writeBack();
  std::filesystem::remove(f.file("CITIES.NDX"));
  f.keys("{CtrlPgUp}{Enter}");
  rebuildIndexes(*f.state);
  for (const char* name : {"NAMES", "CITIES", "PRICES"}) EXPECT_EQ(f.check(name), "") << name;
  EXPECT_EQ(f.block().primaryIndex, 0);
  EXPECT_EQ(f.block().indexFlags[2], 5);
  EXPECT_EQ(f.reference().indexNames[2], "CITIES");
  EXPECT_EQ(f.db->screenRow(1).find("R e b u i l d i n g    I n d e x e s"), 21u);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 33), "Indexes: NAMES   CITIES   PRICES ");
  EXPECT_EQ(f.db->screenRow(8).substr(0, 28), "Records indexed:   6        ");
  // The index being filled last is highlighted.
  EXPECT_EQ(f.db->console->screen.at(6, 27).attr, attrOf(f.block().palette.highlight));
  EXPECT_EQ(f.db->console->screen.at(6, 19).attr, attrOf(f.block().palette.normal));
  const std::string screens = f.db->dumps();
  for (const char* text : {"S e l e c t   I n d e x   t o   R e b u i l d", "A.. All ", "B.. NAME",
                           "C.. UPPER(CITY)", "D.. PRICE", "Update/Change the index: PRICES"}) {
    EXPECT_NE(screens.find(text), std::string::npos) << text;
  }
}

TEST(IndexRebuild, AllOfAListOfOneGoesStraightToTheRebuild) {
  IndexFixture f({{"NAMES", "NAME", 'C', 10, 5}});
  f.block().primaryIndex = 1;
  f.keys("A");
  rebuildIndexes(*f.state);
  EXPECT_EQ(f.db->dumps().find("I n d e x   E q u a t i o n"), std::string::npos);
  EXPECT_EQ(f.db->screenRow(1).find("R e b u i l d i n g    I n d e x e s"), 21u);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 15), "Indexes: NAMES ");
  EXPECT_EQ(f.block().indexFlags[1], 5);
  EXPECT_EQ(f.block().primaryIndex, 0);
  EXPECT_EQ(f.check("NAMES"), "");
}

TEST(IndexRebuild, TheCounterStartsAgainForEachIndex) {
  // 1000 parts; the second index's key cannot be built for part 300, so its pass stops on the
  // error screen with its count at 256, shown over the first index's 1000.
  std::vector<Row> rows(1000, Row{{"part", "Leeds", "1.00", "19860704", "T"}});
  rows[299].values[2] = "0.10";
  IndexFixture f({{"NAMES", "NAME", 'C', 10, 0}, {"PRICES", "PRICE", 'N', 8, 0}}, rows);
  f.block().indexEquations[2] = compileEquation("10/(PRICE-0.1)", f.state->tables).code;
  f.keys("{CtrlPgUp}{Enter}");
  EXPECT_ANY_THROW(rebuildIndexes(*f.state));
  const std::string screen = f.db->dumps();
  const std::size_t last = screen.rfind("Records indexed:");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(screen.substr(last, 28), "Records indexed:   256      ");
}

TEST(IndexRebuild, OneWithAShorterEquation) {
  IndexFixture f(threeIndexes());
  f.keys("BLEFT(NAME,3){F10}");
  rebuildIndexes(*f.state);
  EXPECT_EQ(f.block().indexKeyLengths[1], 3);
  EXPECT_EQ(f.fileKeyLength("NAMES"), 3);
  EXPECT_EQ(f.slotExpression(1), "LEFT(NAME,3)");
  EXPECT_EQ(f.check("NAMES"), "");
  EXPECT_EQ(f.block().primaryIndex, 0);
  EXPECT_NE(f.db->dumps().find("Index equation :   NAME______"), std::string::npos);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 14), "Index:  NAMES ");
}

TEST(IndexRebuild, OneKeepsItsRulesOnF10) {
  IndexFixture f(threeIndexes());
  f.keys("C{F10}");
  rebuildIndexes(*f.state);
  EXPECT_EQ(f.block().indexFlags[2], 5);
  EXPECT_EQ(f.reference().indexFlags[2], 5);
  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("Exceptions ]: U"), std::string::npos);
  EXPECT_NE(screens.find("Case sensitive : [ Y / N ] : Y"), std::string::npos);
  EXPECT_EQ(f.check("CITIES"), "");
}

TEST(IndexRebuild, EscOnTheEquationLeavesTheIndex) {
  IndexFixture f(threeIndexes());
  f.writeBack();
  const auto written = std::filesystem::last_write_time(f.file("PRICES.NDX"));
  f.keys("D{Esc}");
  rebuildIndexes(*f.state);
  EXPECT_EQ(std::filesystem::last_write_time(f.file("PRICES.NDX")), written);
  EXPECT_EQ(f.block().primaryIndex, 3);  // the choice sets the primary index
  f.keys("{Esc}");
  rebuildIndexes(*f.state);
  EXPECT_EQ(f.block().primaryIndex, 3);
}

TEST(IndexRebuild, EmptyList) {
  IndexFixture f({});
  f.keys("{Enter}");
  rebuildIndexes(*f.state);
  EXPECT_EQ(f.db->screenRow(1).find("E r r o r"), 35u);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 30), "No Indexes have been selected!");
}

}  // namespace
}  // namespace q7::test
