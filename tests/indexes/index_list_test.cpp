// The index list as erase, de-select and select change it: slots without gaps, key buffers
// taken and given back, and the reference file written after every change.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/record_manager.h"
#include "fixture.h"
#include "indexes/create_index.h"
#include "indexes/index_module.h"
#include "indexes/rebuild_indexes.h"
#include "indexes/remove_index.h"
#include "indexes/select_index.h"
#include "support/test_module.h"

namespace q7::test {
namespace {

// NAMES on NAME, CITIES on UPPER(CITY) unique and case-sensitive, PRICES on PRICE.
std::vector<Index> threeIndexes() {
  return {{"NAMES", "NAME", 'C', 10, 0},
          {"CITIES", "UPPER(CITY)", 'C', 12, 5},
          {"PRICES", "PRICE", 'N', 8, 0}};
}

// Every lettered list of the module shows the hot letter of each entry from the start, not
// only of the entries the bar has left: the second entry's letter as the screen first waits.
TEST(IndexList, HotLettersShownOnEveryEntry) {
  const struct {
    const char* screen;
    const char* keys;
    void (*run)(IndexState&);
    int row, column;
  } cases[] = {
      {"index menu", "", [](IndexState& s) { runIndexModule(s.m); }, 8, 27},
      {"mode menu", "NEWIX{Enter}", [](IndexState& s) { createIndex(s); }, 8, 27},
      {"erase", "", [](IndexState& s) { removeIndex(s, RemoveKind::erase); }, 8, 15},
      {"de-select", "", [](IndexState& s) { removeIndex(s, RemoveKind::deselect); }, 8, 15},
      {"rebuild", "", [](IndexState& s) { rebuildIndexes(s); }, 8, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    IndexFixture f(threeIndexes());
    f.block().palette = distinctPalette();
    f.keys(c.keys);
    EXPECT_ANY_THROW(c.run(*f.state));  // the script ends on the screen
    const std::vector<ScreenBuffer>& screens = f.db->waitedScreens();
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().at(c.row, c.column).attr, attrOf(f.block().palette.keyText));
    EXPECT_EQ(screens.back().at(c.row, c.column + 1).attr, attrOf(f.block().palette.normal));
  }
}

TEST(IndexList, EraseTheSecondOfThreeMovesTheThirdIntoItsSlot) {
  IndexFixture f(threeIndexes());
  f.block().primaryIndex = 3;
  const std::string pricesCode = f.block().indexEquations[3];
  f.keys("BY");
  removeIndex(*f.state, RemoveKind::erase);

  const HandoverBlock& b = f.block();
  EXPECT_EQ(b.indexCount, 2);
  EXPECT_EQ(b.indexNames[1], "NAMES");
  EXPECT_EQ(b.indexNames[2], "PRICES");
  EXPECT_EQ(b.indexEquations[2], pricesCode);
  EXPECT_EQ(b.indexKeyTypes[2], 'N');
  EXPECT_EQ(b.indexFlags[2], 0);
  EXPECT_EQ(b.indexNames[3], "");
  EXPECT_EQ(b.keyBuffers[3], 0);  // given back
  EXPECT_EQ(b.keyBuffers[2], 2);
  EXPECT_EQ(b.primaryIndex, 0);
  EXPECT_EQ(f.slotExpression(2), "PRICE");
  EXPECT_FALSE(f.db->rm->indexOpen(2));
  EXPECT_FALSE(f.exists("CITIES.NDX"));

  std::string raw;
  const ReferenceIndexes r = f.reference(&raw);
  ASSERT_EQ(raw.size(), 256u);
  EXPECT_EQ(raw.substr(16, 40), "NAMES   PRICES  " + std::string(24, ' '));
  EXPECT_EQ(r.primaryIndex, 0);
  EXPECT_EQ(raw.substr(89, 10), std::string(10, '\0'));

  // The moved index is kept current in its new slot.
  bool deleted = false;
  ASSERT_EQ(f.db->rm->readRecord(0, 2, deleted), 0);
  f.db->rm->recordBuffer(0).replace(10 + 12, 8, "   99.00");
  ASSERT_EQ(f.db->rm->writeRecord(0, 2), 0);
  EXPECT_EQ(f.check("PRICES"), "");
  EXPECT_EQ(f.check("NAMES"), "");

  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("E r a s e   I n d e x"), std::string::npos);
  EXPECT_NE(screens.find("              B..  UPPER(CITY)"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Erase index          : CITIES"), std::string::npos);
  EXPECT_NE(screens.find("Are You Sure?  [Y/N] : "), std::string::npos);
  EXPECT_NE(screens.find("Erase the index: NAMES"), std::string::npos);
}

TEST(IndexList, EraseAnIndexWhoseFileIsGone) {
  IndexFixture f(threeIndexes());
  f.writeBack();
  std::filesystem::remove(f.file("NAMES.NDX"));
  f.keys("{Enter}y");
  removeIndex(*f.state, RemoveKind::erase);
  EXPECT_EQ(f.block().indexCount, 2);
  EXPECT_EQ(f.block().indexNames[1], "PRICES");
  EXPECT_EQ(f.block().indexNames[2], "CITIES");
  EXPECT_FALSE(f.exists("NAMES.NDX"));
  EXPECT_EQ(f.reference().indexNames[1], "PRICES");
  EXPECT_EQ(f.reference().indexFlags[2], 5);
  EXPECT_EQ(f.check("CITIES"), "");
}

TEST(IndexList, EraseAnswersAndEsc) {
  IndexFixture f(threeIndexes());
  // N keeps the index; a key other than Y and N beeps; Esc on the list changes nothing.
  f.keys("Cxn");
  removeIndex(*f.state, RemoveKind::erase);
  EXPECT_EQ(f.beeps(), 1);
  f.keys("{Esc}");
  removeIndex(*f.state, RemoveKind::erase);
  EXPECT_EQ(f.block().indexCount, 3);
  EXPECT_TRUE(f.exists("PRICES.NDX"));
  EXPECT_FALSE(f.exists("PARTS.DRF"));
}

TEST(IndexList, DeselectKeepsTheFile) {
  IndexFixture f(threeIndexes());
  f.keys("A");
  removeIndex(*f.state, RemoveKind::deselect);
  EXPECT_EQ(f.block().indexCount, 2);
  EXPECT_EQ(f.block().indexNames[1], "PRICES");
  EXPECT_TRUE(f.exists("NAMES.NDX"));
  EXPECT_EQ(f.check("NAMES"), "");  // written back whole as it was closed
  EXPECT_NE(f.db->dumps().find("De-Select the index: NAMES"), std::string::npos);
  // The last one: nothing moves.
  f.keys("B");
  removeIndex(*f.state, RemoveKind::deselect);
  EXPECT_EQ(f.block().indexCount, 1);
  EXPECT_EQ(f.block().indexNames[1], "PRICES");
  EXPECT_EQ(f.reference().indexNames[2], "");
}

TEST(IndexList, EmptyListMessages) {
  IndexFixture f({});
  for (RemoveKind kind : {RemoveKind::erase, RemoveKind::deselect}) {
    f.keys("{Enter}");
    removeIndex(*f.state, kind);
    EXPECT_EQ(f.db->screenRow(6).substr(0, 31), "No indexes have been selected !");
  }
}

// Index files made for other databases, or with keys this one cannot evaluate.
void makeIndexFile(IndexFixture& f, const std::string& name, const std::string& expression,
                   int length, char type) {
  engine::RecordManager& rm = *f.db->rm;
  ASSERT_EQ(rm.createIndex(f.file(name + ".NDX"), expression, length, type), 0)
      << rm.errorMessage();
}

TEST(IndexList, SelectRefusesIndexesOfOtherDatabases) {
  IndexFixture f({});
  makeIndexFile(f, "WEIGHT", "WEIGHT", 8, 'N');            // no such field
  makeIndexFile(f, "NUMNAME", "NAME", 8, 'N');             // numeric keys of a text field
  makeIndexFile(f, "BADSUB", "SUBSTR(NAME,0,2)", 2, 'C');  // compiles, evaluates nowhere
  makeIndexFile(f, "MEMO", "NOTES", 10, 'C');
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"WEIGHT", "The selected index DOES NOT MATCH the current database."},
               {"NUMNAME", "The selected index DOES NOT MATCH the current database."},
               {"BADSUB", "The selected index DID NOT EVALUATE properly."},
               {"MEMO", "The selected index DID NOT EVALUATE properly."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.keys(std::string(c.name) + "{Enter}{Enter}{Esc}");
    selectIndex(*f.state);
    const std::string screens = f.db->dumps();
    EXPECT_NE(screens.find(c.message), std::string::npos) << screens;
    EXPECT_NE(screens.find("E r r o r"), std::string::npos);
    EXPECT_EQ(f.block().indexCount, 0);
    EXPECT_EQ(f.block().indexNames[1], "");
    EXPECT_FALSE(f.db->rm->indexOpen(0));
  }
  EXPECT_FALSE(f.exists("PARTS.DRF"));
}

TEST(IndexList, SelectAddsAnIndexWithItsRules) {
  IndexFixture f({{"NAMES", "NAME", 'C', 10, 0}});
  makeIndexFile(f, "BYCITY", "UPPER(CITY)+NAME", 22, 'C');
  makeIndexFile(f, "BYDATE", "SINCE", 8, 'N');
  // A name of the list is not taken; BYCITY unique and case-sensitive, then BYDATE by
  // typing its name, all duplicates (Esc at the case question asks the rule again).
  f.keys(
      "{Down}{Down}{Enter}{Enter}U{Enter}y{Enter}BYDATE{Enter}X{Enter}{Enter}{Esc}{Enter}n{Enter}{"
      "Esc}");
  selectIndex(*f.state);
  const HandoverBlock& b = f.block();
  ASSERT_EQ(b.indexCount, 3);
  EXPECT_EQ(b.indexNames[2], "BYCITY");
  EXPECT_EQ(b.indexKeyTypes[2], 'C');
  EXPECT_EQ(b.indexKeyLengths[2], 22);
  EXPECT_EQ(b.indexFlags[2], 5);
  EXPECT_EQ(b.indexNames[3], "BYDATE");
  EXPECT_EQ(b.indexKeyTypes[3], 'D');
  EXPECT_EQ(b.indexFlags[3], 8);
  EXPECT_EQ(b.keyBuffers[3], 3);
  const ReferenceIndexes r = f.reference();
  EXPECT_EQ(r.indexNames[2], "BYCITY");
  EXPECT_EQ(r.indexNames[3], "BYDATE");
  EXPECT_EQ(r.indexFlags[2], 5);
  EXPECT_EQ(r.indexFlags[3], 8);
  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("I n d e x   D i r e c t o r y"), std::string::npos);
  EXPECT_NE(screens.find("Available Indexes"), std::string::npos);
  EXPECT_NE(screens.find("\u25ba NAMES"), std::string::npos);  // listed: marked
  EXPECT_NE(screens.find("\u25ba BYCITY"), std::string::npos);
  EXPECT_NE(
      screens.find("Allow duplicate records : [All / Unique only / unique with Exceptions]: A"),
      std::string::npos);
  EXPECT_NE(screens.find("Case sensitive (Y for Indexes created with dBase III) N"),
            std::string::npos);
  EXPECT_NE(screens.find("F10Continue"), std::string::npos);
  EXPECT_EQ(f.beeps(), 2);  // NAMES chosen, X answered
}

TEST(IndexList, SixthIndexIsRefused) {
  std::vector<Index> five;
  for (const char* name : {"I1", "I2", "I3", "I4", "I5"})
    five.push_back({name, "NAME", 'C', 10, 0});
  IndexFixture f(five);
  f.keys("{Enter}");
  selectIndex(*f.state);
  EXPECT_EQ(f.db->screenRow(6).substr(0, 58),
            "You cannot select more than five indexes for each database");
  EXPECT_EQ(f.db->screenRow(25).substr(0, 23), "Press Enter to Continue");
  EXPECT_EQ(f.block().indexCount, 5);
}

TEST(IndexList, SelectingTheFifthReturnsToTheMenu) {
  std::vector<Index> four;
  for (const char* name : {"I1", "I2", "I3", "I4"}) four.push_back({name, "NAME", 'C', 10, 0});
  IndexFixture f(four);
  makeIndexFile(f, "I5", "CITY", 12, 'C');
  f.keys("I5{Enter}{Enter}{Enter}");  // no Esc: the directory is not shown again
  selectIndex(*f.state);
  EXPECT_EQ(f.block().indexCount, 5);
  EXPECT_EQ(f.reference().indexNames[5], "I5");
}

TEST(IndexList, DirectoryPagesAndTypedNames) {
  IndexFixture f({});
  for (int i = 1; i <= 17; ++i)
    makeIndexFile(f, "IX" + std::string(i < 10 ? "0" : "") + std::to_string(i), "NAME", 10, 'C');
  // PgDn to the second page (IX16, IX17) and back; a typed name not listed beeps; Esc.
  f.keys("{PgDn}{PgDn}{PgUp}NOPE{Enter}{Esc}");
  selectIndex(*f.state);
  const std::string screens = f.db->dumps();
  EXPECT_NE(screens.find("F10Continue  PgDnNext Page"), std::string::npos) << screens;
  EXPECT_NE(screens.find("F10Continue  PgUpPrev Page"), std::string::npos);
  EXPECT_EQ(screens.find("PgDnNext Page  PgUp"), std::string::npos);
  EXPECT_NE(screens.find("                         IX17"), std::string::npos);
  EXPECT_EQ(f.beeps(), 1);
  EXPECT_EQ(f.block().indexCount, 0);
}

}  // namespace
}  // namespace q7::test
