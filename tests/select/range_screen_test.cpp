/*
 * Key scripts drive the range screen over a small test database, and the range it leaves is
 * checked. One run of the screen fills a RangeSelection and a RecordWalker together; several tests
 * then go on with that same walker and compare the record numbers it hands out, so the screen must
 * be confirmed before the walk. The primary index and search list state are session state in the
 * database: they are set before the screen opens, and decide the order and the fields it offers.
 */
#include "select/range_screen.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "mainmenu/defaults.h"
#include "select/primary_index_screen.h"
#include "select/walker.h"
#include "support/test_database.h"

namespace q7::test {
namespace {

std::vector<Row> named(const std::vector<std::string>& names) {
  std::vector<Row> rows;
  for (const std::string& n : names) rows.push_back({{n}, false});
  return rows;
}

// What one run of the screen leaves behind. The walker stays beside the range because walked goes
// on from the state the screen gave it, without a beginWalk of its own.
struct Screen {
  bool confirmed = false;
  RangeSelection range;
  RecordWalker walker;
};

// The keys are queued first, because the screen takes them as it waits; a script that ends before
// the screen is left throws KeyScriptExhausted. Apart from the mode, the range starts from its
// defaults at each call, while the database keeps its session state.
Screen showScreen(TestDatabase& db, std::string_view keys, int mode = kModeAll) {
  db.typeKeys(keys);
  Screen s;
  s.range.mode = mode;
  ExprContext context = db.context();
  s.confirmed = showRangeScreen(db.m, "T e s t :", s.range, s.walker, context);
  return s;
}

// The records the confirmed walk hands out.
std::vector<uint32_t> walked(TestDatabase& db, Screen& s) {
  ExprContext context = db.context();
  std::vector<uint32_t> seen;
  while (!s.walker.endReached && nextRecord(db.m, s.range, s.walker, context.record) == 0)
    seen.push_back(s.walker.currentRecord);
  return seen;
}

struct RecordCase {
  const char* what;
  const char* keys;
  uint16_t start, end;
  int direction;
  bool warning;
};

TEST(RangeScreen, RecordNumberFields) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, named(std::vector<std::string>(60, "x")));
  // Two Enters pass Mode and Direction and reach the starting record. In the exchange case 1 and
  // 50 are typed, two Ups lead from the ending record back to Direction, and R turns 1 to 50 into
  // 50 to 1. In the zero case the 0 is refused, and 7 goes into the same field.
  const RecordCase cases[] = {
      {"defaults", "{F10}", 1, 60, +1, false},
      {"typed range", "{Enter}{Enter}5{Enter}9{F10}", 5, 9, +1, false},
      {"70000 is 65535", "{Enter}{Enter}{Enter}70000{F10}", 1, 65535, +1, false},
      {"start after end warns", "{Enter}{Enter}50{Enter}10{F10}", 50, 10, +1, true},
      {"zero beeps and stays", "{Enter}{Enter}0{Enter}7{Enter}{F10}", 7, 60, +1, false},
      {"reversing exchanges start and end", "{Enter}{Enter}1{Enter}50{Up}{Up}R{Enter}{F10}", 50, 1,
       -1, false},
      {"up from the first field is the last", "{Up}33{F10}", 1, 33, +1, false},
      {"a new direction is shown before F10 confirms", "{Enter}R{F10}{F10}", 60, 1, -1, false},
  };
  for (const RecordCase& c : cases) {
    Screen s = showScreen(db, c.keys);
    ASSERT_TRUE(s.confirmed) << c.what;
    EXPECT_EQ(s.range.startRecord, c.start) << c.what;
    EXPECT_EQ(s.range.endRecord, c.end) << c.what;
    EXPECT_EQ(s.range.direction, c.direction) << c.what;
    const bool warned = db.screenRow(16).find("Warning:  Ending value will not be reached !") == 4;
    EXPECT_EQ(warned, c.warning) << c.what;
  }
  // The F10 that ends a change of direction only shows the exchanged range.
  EXPECT_THROW(showScreen(db, "{Enter}R{F10}"), KeyScriptExhausted);
  // The field stays open after the beep: the script runs out there.
  EXPECT_THROW(showScreen(db, "{Enter}{Enter}0{Enter}"), KeyScriptExhausted);
  // This is the beep of the last script alone: the zero case in the table beeped too, so the
  // sounds start anew with each script.
  EXPECT_EQ(db.console->soundsMade.size(), 1u);
}

TEST(RangeScreen, LayoutAndEsc) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, named({"a", "b"}));
  Screen s = showScreen(db, "{Esc}", kModeNotDeleted);
  EXPECT_FALSE(s.confirmed);
  EXPECT_EQ(s.range.recordsToProcess, -1);
  const std::string dump = db.dumps();
  for (const char* line :
       {"                     T e s t :   R a n g e", "Primary Index : Record Number",
        "Mode :  All, Not deleted, Deleted  : N", "Direction :  Forward, Reverse      : F",
        "Starting record number : 1     ", "Ending record number   : 2     ",
        "Process All, Not Deleted or Deleted records", "F9Change Primary Index   F10Continue"})
    EXPECT_NE(dump.find(line), std::string::npos) << line;
}

TEST(RangeScreen, ModeAndDirectionLetters) {
  TestDatabase db("PARTS", {{"NAME", 'C', 4, 0}}, named({"a", "b"}));
  // A refused letter beeps and keeps its field open at Enter. That is why d still lands in Mode
  // after x, and r in Direction after q; small letters are taken like capitals.
  Screen s = showScreen(db, "x{Enter}d{Enter}q{Enter}r{Enter}{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(s.range.mode, kModeDeleted);
  EXPECT_EQ(s.range.direction, -1);
  EXPECT_EQ(db.console->soundsMade.size(), 2u);  // x and q
}

// Index NAME: ant 4, bee 2, bee 5, cat 1, cat 6, dog 3.
struct IndexFixture : ::testing::Test {
  TestDatabase db{
      "PARTS",
      {{"NAME", 'C', 6, 0}},
      named({"cat", "bee", "dog", "ant", "bee", "cat"}),
      {{"NAME", "NAME", 'C', 6}, {"DESC", "INVERT(NAME)", 'C', 6}, {"EXACT", "NAME", 'C', 6, 4}}};
  // Indexes count from 1, and 0 is record number order. A test that wants another index overwrites
  // this before it opens the screen.
  void SetUp() override { db.m.block.primaryIndex = 1; }
};

TEST_F(IndexFixture, PrimaryIndexLettersAreShownBeforeTheBarVisitsThem) {
  db.m.block.palette = mainmenu::defaultPalette();
  const ColourPair keyText = db.m.block.palette.keyText, normal = db.m.block.palette.normal;
  db.typeKeys("{Esc}");
  selectPrimaryIndex(db.m);
  ASSERT_FALSE(db.waitedScreens().empty());
  // The first wait comes before any key can move the bar, so letters coloured only when the bar
  // visits them would fail here.
  const ScreenBuffer& screen = db.waitedScreens().front();
  // Entry B (index NAME) has the bar; A, C and D show their letters in the key-text pair.
  for (int row : {6, 10, 12}) {
    EXPECT_EQ(screen.at(row, 20).attr, attributeOf(keyText.foreground, keyText.background)) << row;
    EXPECT_EQ(screen.at(row, 21).attr, attributeOf(normal.foreground, normal.background)) << row;
  }
  EXPECT_EQ(screen.rowText(12).substr(19, 5), "D.. N");
}

TEST_F(IndexFixture, DefaultsAreTheFirstAndLastEntries) {
  // The defaults are in the range even when Esc leaves the screen. Values keep the field's
  // padding, while this index's key is in capitals without it: "ant   " gives "ANT".
  Screen s = showScreen(db, "{Esc}");
  EXPECT_EQ(s.range.startRecord, 4);
  EXPECT_EQ(s.range.startValue, "ant   ");
  EXPECT_EQ(s.range.startKey, "ANT");
  EXPECT_EQ(s.range.endRecord, 3);
  EXPECT_EQ(s.range.endValue, "dog   ");
  EXPECT_NE(db.screenRow(6).find("Primary Index : NAME"), std::string::npos);
  EXPECT_NE(db.screenRow(12).find("Starting value : ant"), std::string::npos);
}

struct BrowseCase {
  const char* what;
  const char* keys;
  const char* startValue;
  uint16_t startRecord;
  const char* endValue;
  uint16_t endRecord;
  int beeps;
};

TEST_F(IndexFixture, BrowseSeekAndEndFixing) {
  // F1 and F2 step by key value, not by entry: from ant, F2 gives bee 2 and then cat 1, passing
  // over bee 5. A typed value with no entry takes the next higher key, so bz becomes cat, or the
  // last key if none is higher. An ending value takes the last of its equal keys, bee 5, because a
  // walk that stopped at record 2 would lose the other bee.
  const BrowseCase cases[] = {
      {"F2 twice skips the duplicate", "{Enter}{Enter}{F2}{F2}{F10}", "cat   ", 1, "dog   ", 3, 0},
      {"F1 at the first value beeps", "{Enter}{Enter}{F1}{F10}", "ant   ", 4, "dog   ", 3, 1},
      {"F2 at the last value beeps", "{Enter}{Enter}{Enter}{F2}{F10}", "ant   ", 4, "dog   ", 3, 1},
      {"typed value between keys", "{Enter}{Enter}bz{F10}", "cat   ", 1, "dog   ", 3, 0},
      {"typed value beyond the last", "{Enter}{Enter}zzz{F10}", "dog   ", 3, "dog   ", 3, 0},
      {"end fixed to the last entry of its key", "{Enter}{Enter}{Enter}bee{F10}", "ant   ", 4,
       "bee   ", 5, 0},
  };
  for (const BrowseCase& c : cases) {
    Screen s = showScreen(db, c.keys);
    ASSERT_TRUE(s.confirmed) << c.what;
    EXPECT_EQ(s.range.startValue, c.startValue) << c.what;
    EXPECT_EQ(s.range.startRecord, c.startRecord) << c.what;
    EXPECT_EQ(s.range.endValue, c.endValue) << c.what;
    EXPECT_EQ(s.range.endRecord, c.endRecord) << c.what;
    EXPECT_EQ(static_cast<int>(db.console->soundsMade.size()), c.beeps) << c.what;
  }
}

TEST_F(IndexFixture, CaseSensitiveIndexKeepsLetterCase) {
  db.m.block.primaryIndex = 3;
  Screen s = showScreen(db, "{Enter}{Enter}{F2}{F2}{Enter}{F1}{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(s.range.startKey, "cat");
  EXPECT_EQ(s.range.endKey, "cat");
  EXPECT_EQ(s.range.endRecord, 6);
  EXPECT_EQ(walked(db, s), (std::vector<uint32_t>{1, 6}));
}

TEST_F(IndexFixture, ForwardRangeEndsWithTheLastEntryOfItsEndKey) {
  Screen s = showScreen(db, "{Enter}{Enter}bee{Enter}cat{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(walked(db, s), (std::vector<uint32_t>{2, 5, 1, 6}));
}

TEST_F(IndexFixture, ReversedRangeStartsWithTheLastEntryOfItsStartKey) {
  // The first Enter after R takes the new direction and leaves the cursor in Direction; the second
  // moves on to the starting value. The ends then change roles: cat starts at its last entry, 6,
  // and bee ends at its first, 2, so all four entries are walked.
  Screen s = showScreen(db, "{Enter}R{Enter}{Enter}cat{Enter}bee{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(walked(db, s), (std::vector<uint32_t>{6, 1, 5, 2}));
}

TEST_F(IndexFixture, DescendingIndexShowsPlainValuesAndNeverWarns) {
  db.m.block.primaryIndex = 2;
  // This index runs dog 3, cat 1, cat 6, bee 2, bee 5, ant 4, but values are shown and typed as
  // plain text. Typing bee below therefore leaves only ant after the two bees.
  Screen s = showScreen(db, "{Enter}{Enter}{F2}{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_TRUE(s.range.descendingKey);
  EXPECT_EQ(s.range.endValue, "ant   ");
  EXPECT_EQ(s.range.startValue, "cat   ");  // dog, then the next value down
  Screen typed = showScreen(db, "{Enter}{Enter}bee{F10}");
  EXPECT_EQ(typed.range.startValue, "bee   ");
  EXPECT_EQ(walked(db, typed), (std::vector<uint32_t>{2, 5, 4}));
  Screen backwards = showScreen(db, "{Enter}{Enter}{Enter}dog{F10}");
  EXPECT_EQ(db.screenRow(16).find("Warning"), std::string::npos);
}

// Key values whose shown form does not tell them apart: a key longer than the 60 characters
// that can be edited, and numeric keys shown rounded to their equation's decimals.
TEST(RangeScreen, KeysBeyondTheirShownFormKeepTheEntryChosen) {
  // Both names start with these 60 letters and differ in the next one, so the screen shows the
  // same text for both. Looking up the shown text again would lead back to record 1.
  const std::string stem(60, 'a');
  TestDatabase text("PARTS", {{"NAME", 'C', 70, 0}}, named({stem + "x", stem + "y"}),
                    {{"NAME", "NAME", 'C', 70}});
  text.m.block.primaryIndex = 1;
  // F2 to the second key, then Enter without typing: the value shown was not changed.
  Screen s = showScreen(text, "{Enter}{Enter}{F2}{Enter}{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(s.range.startRecord, 2);
  EXPECT_EQ(walked(text, s), (std::vector<uint32_t>{2}));

  // QTY/3 is shown without decimals: 8/3 and 10/3 both show as 3.
  TestDatabase numbers("PARTS", {{"QTY", 'N', 4, 0}}, named({"8", "10", "12"}),
                       {{"THIRD", "QTY/3", 'N', 8}});
  numbers.m.block.primaryIndex = 1;
  // The end starts at 12/3, record 3. The first F1 goes to 10/3, record 2, and the second to 8/3,
  // record 1, although the shown 3 does not change. The range then ends where it starts, and a new
  // search for 3 would miss that entry.
  Screen n = showScreen(numbers, "{Enter}{Enter}{Enter}{F1}{F1}{F10}");
  ASSERT_TRUE(n.confirmed);
  EXPECT_EQ(n.range.endValue, "3");
  EXPECT_EQ(n.range.endRecord, 1);
  EXPECT_EQ(walked(numbers, n), (std::vector<uint32_t>{1}));
}

TEST_F(IndexFixture, ChangingThePrimaryIndexKeepsTheMode) {
  // F9, then A: record number order; direction and range back to their defaults.
  Screen s = showScreen(db, "N{Enter}R{Enter}{F9}A{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(db.m.block.primaryIndex, 0);
  EXPECT_EQ(s.range.mode, kModeNotDeleted);
  EXPECT_EQ(s.range.direction, +1);
  EXPECT_EQ(s.range.startRecord, 1);
  EXPECT_EQ(s.range.endRecord, 6);
  const std::string dump = db.dumps();
  for (const char* line : {"S e l e c t   P r i m a r y   I n d e x", "A.. Record Number",
                           "B.. NAME", "C.. INVERT(NAME)", "Access records using the index: NAME"})
    EXPECT_NE(dump.find(line), std::string::npos) << line;
}

TEST_F(IndexFixture, SearchListFromTheSelectScreen) {
  db.m.block.searchListState = -1;
  db.writeSearchList(3, {3, 1, 2});
  // E follows record number order and the three indexes in the list of orders. The range screen
  // then has no start or end to fill in, so F10 confirms right after the direction, and the list
  // 3, 1, 2 is walked from its end.
  Screen s = showScreen(db, "{F9}E{Enter}R{Enter}{F10}");
  ASSERT_TRUE(s.confirmed);
  EXPECT_EQ(db.m.block.searchListState, 1);
  EXPECT_NE(db.dumps().find("E.. Search List"), std::string::npos);
  EXPECT_NE(db.screenRow(6).find("Primary Index : Search List"), std::string::npos);
  EXPECT_EQ(db.screenRow(12).find("Starting"), std::string::npos);
  EXPECT_EQ(walked(db, s), (std::vector<uint32_t>{2, 1, 3}));
  EXPECT_EQ(s.range.recordsToProcess, 3);
}

}  // namespace
}  // namespace q7::test
