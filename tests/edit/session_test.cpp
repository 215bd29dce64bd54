// The record editing module in whole headless sessions: the browse, editing, adding,
// marking and recalling records, leaving a changed record, and what a save leaves in the
// files when the program is killed during it or a write fails. The files are read back by
// python3-dbfread and every listed index is checked with q7db check.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/record_manager.h"
#include "session.h"
#include "support/independent_reader.h"

namespace q7::test {
namespace {

const char* kFields = "NAME C 10, QTY N 5, WHEN D";
const char* kRows =
    "NAME,QTY,WHEN\n"
    "bolt,10,19950101\n"
    "nut,100,\n"
    "washer,50,20000229\n";
const std::vector<std::string> kStored = {"1| |bolt|10|19950101", "2| |nut|100|",
                                          "3| |washer|50|20000229"};

struct EditRecords : ::testing::Test {
  EditSession s;
  void SetUp() override {
    s.create(kFields, kRows);
    s.index("NAME", "NAME");
  }
};

TEST_F(EditRecords, TheBrowseShowsARecordARowWithItsMark) {
  markWithPerlXBase(s.path("PARTS.DBF"), {2});
  ASSERT_EQ(s.run("{Esc}"), 0) << s.last.errors;
  ASSERT_FALSE(s.last.screens.empty());
  const Screen& screen = s.last.screens.front();
  EXPECT_EQ(trimmed(screen[0]), "                            E d i t   R e c o r d s");
  EXPECT_EQ(trimmed(screen[1]), "Record NAME       QTY   WHEN");
  EXPECT_EQ(trimmed(screen[2]), "    1  bolt          10 01/01/1995");
  EXPECT_EQ(trimmed(screen[3]), "    2* nut          100");
  EXPECT_EQ(trimmed(screen[4]), "    3  washer        50 02/29/2000");
  EXPECT_EQ(trimmed(screen[5]), "");
}

// A record wider than the screen scrolls a field at a time, the record number staying.
TEST_F(EditRecords, LeftAndRightScrollAFieldAtATime) {
  EditSession wide;
  wide.create("NAME C 40, NOTE C 40, QTY N 5", "NAME,NOTE,QTY\nbolt,steel,10\n");
  ASSERT_EQ(wide.run("{Right}{Right}{Right}{Left}{Esc}"), 0) << wide.last.errors;
  ASSERT_GE(wide.last.screens.size(), 5u);
  const auto row3 = [&](std::size_t screen) { return trimmed(wide.last.screens[screen][2]); };
  const std::string fromName = "    1  bolt" + std::string(37, ' ') + "steel";
  const std::string fromNote = "    1  steel" + std::string(39, ' ') + "10";
  EXPECT_EQ(row3(0), fromName);
  EXPECT_EQ(row3(1), fromNote);
  EXPECT_EQ(row3(3), fromNote);  // every field shows: no further
  EXPECT_EQ(row3(4), fromName);
}

// Editing fields of a record, adding one, marking one and recalling another: each saved in
// its write, the indexes kept current.
TEST_F(EditRecords, EditAddMarkAndRecall) {
  markWithPerlXBase(s.path("PARTS.DBF"), {3});
  const std::string keys =
      "{Enter}{Down}42{Down}12311999{F10}"  // record 1: QTY and WHEN
      "{Down}{Del}"                         // record 2 marked
      "{Down}{Del}"                         // record 3 recalled
      "{Ins}axle{Down}7{F10}"               // a new record 4
      "{Home}{Enter}anchor{F10}"            // record 1 renamed, its key moved
      "{Esc}";
  ASSERT_EQ(s.run(keys), 0) << s.last.errors;
  EXPECT_EQ(s.rows(), (std::vector<std::string>{"1| |anchor|42|19991231", "2|*|nut|100|",
                                                "3| |washer|50|20000229", "4| |axle|7|"}));
  EXPECT_TRUE(s.indexesCheck());
  EXPECT_EQ(s.screenWith("axle").find("    4  axle           7"),
            s.screenWith("axle").find("    4  axle"));
}

// A value that is not one of its field's type is refused with its message, the cursor
// staying on the field.
TEST_F(EditRecords, AValueOfAnotherTypeIsRefusedOnTheField) {
  ASSERT_EQ(s.run("{Enter}{Down}12x{F10}{Esc}Y{Esc}"), 0) << s.last.errors;
  EXPECT_NE(s.screenWith("Not a number").find("Not a number"), std::string::npos);
  EXPECT_EQ(s.rows(), kStored);
}

// Esc after a change asks before the change is dropped; N goes back to the form.
TEST_F(EditRecords, EscAsksBeforeDroppingAChange) {
  ASSERT_EQ(s.run("{Enter}zinc{Esc}N{F10}{Enter}{Esc}{Down}{Enter}gear{Esc}Y{Esc}"), 0)
      << s.last.errors;
  EXPECT_NE(s.screenWith("Abandon changes?").find("Abandon changes? [Y/N]"), std::string::npos);
  std::vector<std::string> expected = kStored;
  expected[0] = "1| |zinc|10|19950101";
  EXPECT_EQ(s.rows(), expected);
  EXPECT_TRUE(s.indexesCheck());
}

// A program killed right after the write of a save leaves the record as it was or as saved,
// and a new record whole or not at all; the next session brings the index up to date.
TEST_F(EditRecords, AKillDuringASaveLeavesTheOldRecordOrTheNew) {
  struct Case {
    const char* what;
    const char* faults;
    const char* keys;
    std::vector<std::string> saved;
  } cases[] = {
      {"an edited record",
       "write:1:KILL@PARTS.DBF",
       "{Enter}zinc{F10}",
       {"1| |zinc|10|19950101", kStored[1], kStored[2]}},
      {"a new record",
       "write:1:KILL@PARTS.DBF",
       "{Ins}axle{F10}",
       {kStored[0], kStored[1], kStored[2], "4| |axle||"}},
      {"a new record, killed after its count",
       "write:2:KILL@PARTS.DBF",
       "{Ins}axle{F10}",
       {kStored[0], kStored[1], kStored[2], "4| |axle||"}},
      {"a deletion mark",
       "write:1:KILL@PARTS.DBF",
       "{Down}{Del}",
       {kStored[0], "2|*|nut|100|", kStored[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.suite.environment.clear();
    EditRecords::SetUp();
    s.suite.environment = {std::string("Q7_FAULTS=") + c.faults};
    EXPECT_EQ(s.run(c.keys), 128 + 9);
    const std::vector<std::string> after = s.rows();
    EXPECT_TRUE(after == kStored || after == c.saved) << testing::PrintToString(after);
    s.suite.environment.clear();
    ASSERT_EQ(s.run("{Esc}"), 0) << s.last.errors;
    EXPECT_TRUE(s.indexesCheck());
    EXPECT_EQ(s.rows(), after);
  }
}

// A write that fails on a full disk shows the error screen; Retry writes the record.
TEST_F(EditRecords, AFailedWriteIsRetried) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> saved;
  } cases[] = {
      {"an edited record",
       "{Enter}zinc{F10}R{Esc}",
       {"1| |zinc|10|19950101", kStored[1], kStored[2]}},
      {"a new record", "{Ins}axle{F10}R{Esc}", {kStored[0], kStored[1], kStored[2], "4| |axle||"}},
      {"a deletion mark", "{Down}{Del}R{Esc}", {kStored[0], "2|*|nut|100|", kStored[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.suite.environment.clear();
    EditRecords::SetUp();
    s.suite.environment = {"Q7_FAULTS=write:1:ENOSPC@PARTS.DBF"};
    ASSERT_EQ(s.run(c.keys), 0) << s.last.errors;
    EXPECT_NE(s.screenWith("disk full").find("Re-try"), std::string::npos) << s.lastScreen();
    EXPECT_EQ(s.rows(), c.saved);
    EXPECT_TRUE(s.indexesCheck());
  }
}

// A table another program has open for writing is refused before the browse, and stays as
// it was.
TEST_F(EditRecords, ATableInUseIsRefused) {
  engine::RecordManager holder;
  ASSERT_EQ(holder.openDatabase(s.path("PARTS.DBF")), 0);
  EXPECT_EQ(s.run("{Enter}zinc{F10}{Esc}"), 2);
  EXPECT_NE(s.last.errors.find("in use by another program"), std::string::npos) << s.last.errors;
  holder.closeDatabase();
  EXPECT_EQ(s.rows(), kStored);
}

// A record of more fields than a page holds is edited in pages: PgDn and PgUp between them,
// Tab and Shift+Tab between fields.
TEST_F(EditRecords, MoreFieldsThanAPageHoldsAreEditedInPages) {
  EditSession wide;
  std::string fields, header, row;
  for (int k = 1; k <= 20; ++k) {
    fields += (k > 1 ? ", F" : "F") + std::to_string(k) + " C 3";
    header += (k > 1 ? ",F" : "F") + std::to_string(k);
    row += (k > 1 ? "," : "") + std::string("v") + std::to_string(k);
  }
  wide.create(fields, header + "\n" + row + "\n");
  ASSERT_EQ(wide.run("{Enter}{PgDn}{Tab}x20{PgUp}{Tab}x2{ShiftTab}x1{F10}{Esc}"), 0)
      << wide.last.errors;
  std::string expected = "1| |x1|x2";
  for (int k = 3; k <= 19; ++k) expected += "|v" + std::to_string(k);
  EXPECT_EQ(wide.rows(), std::vector<std::string>{expected + "|x20"});
  EXPECT_NE(wide.screenWith("Page 2 of 2"), "");
}

// A write-protected index is left out of the session: a save that would change what its key
// reads is refused on the screen, one that would not goes through.
TEST_F(EditRecords, ASaveThatAWriteProtectedIndexCoversIsRefused) {
  namespace fs = std::filesystem;
  const std::string index = s.suite.read(s.path("NAME.NDX"));
  fs::permissions(s.path("NAME.NDX"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(s.run("{Enter}zinc{F10}{Enter}{Esc}Y{Enter}{Down}7{F10}{Esc}"), 0) << s.last.errors;
  EXPECT_NE(s.screenWith("is write-protected"), "") << s.lastScreen();
  std::vector<std::string> expected = kStored;
  expected[0] = "1| |bolt|7|19950101";
  EXPECT_EQ(s.rows(), expected);
  EXPECT_EQ(s.suite.read(s.path("NAME.NDX")), index);
}

// The main menu starts the module from its entry, and the module returns to it.
TEST_F(EditRecords, TheMainMenuStartsTheModule) {
  const RunResult run = s.suite.run("q7", {"PARTS.DBF"}, "D{Esc}{Esc}");
  ASSERT_EQ(run.status, 0) << run.errors;
  bool browsed = false;
  for (const Screen& screen : run.screens)
    browsed = browsed || trimmed(screen[0]).find("E d i t   R e c o r d s") != std::string::npos;
  EXPECT_TRUE(browsed);
  EXPECT_NE(trimmed(run.screens.back()[0]).find("M a i n   M e n u"), std::string::npos);
}

}  // namespace
}  // namespace q7::test

namespace q7::test {
namespace {

// F8 takes back the last saved change: an edit (the record as it was, key and all), a
// deletion mark, an added record (then marked for deletion); once only.
TEST_F(EditRecords, F8TakesBackTheLastSavedChange) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> rows;
  } cases[] = {
      {"an edit",
       "{Enter}zinc{F10}{Down}{Enter}gear{F10}{F8}",
       {"1| |zinc|10|19950101", kStored[1], kStored[2]}},
      {"a mark", "{Down}{Del}{F8}", kStored},
      {"an added record", "{Ins}axle{F10}{F8}", {kStored[0], kStored[1], kStored[2], "4|*|axle||"}},
      {"F8 in the form", "{Enter}zinc{F10}{Enter}{F8}", kStored},
      {"once only", "{Enter}zinc{F10}{F8}{F8}", kStored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRecords::SetUp();
    ASSERT_EQ(s.run(std::string(c.keys) + "{Esc}"), 0) << s.last.errors;
    EXPECT_EQ(s.rows(), c.rows);
    EXPECT_TRUE(s.indexesCheck());
  }
}

// A memo is edited in lines of 65 characters with its words wrapped, Enter starting a new
// paragraph; F10 keeps the text and the record's save stores it, Esc drops the changes.
TEST(MemoFields, TheMemoEditorKeepsTheWholeText) {
  EditSession s;
  s.create("NAME C 10, NOTES M", "NAME,NOTES\nbob,hello\n");
  const std::string words =
      "The quick brown fox jumps over the lazy dog and keeps on running past the river bank";
  const std::string keys = "{Ins}ann{Down}{Enter}" + words +
                           "{Enter}Second{F10}{F10}"                      // added with its memo
                           "{Home}{Enter}{Down}{Enter}{End}!{F10}{F10}"   // record 1's memo
                           "{Down}{Enter}{Down}{Enter}dropped{Esc}{F10}"  // a change dropped
                           "{Esc}";
  ASSERT_EQ(s.run(keys), 0) << s.last.errors;
  const std::string wrapped = s.screenWith("M e m o :   NOTES");
  EXPECT_NE(s.screenWith("       The quick brown fox jumps over the lazy dog and keeps on "
                         "running\n       past the river bank\n       Second"),
            "")
      << wrapped;
  EXPECT_EQ(s.rows(),
            (std::vector<std::string>{"1| |bob|hello!", "2| |ann|" + words + "\\r\\nSecond"}));
}

}  // namespace
}  // namespace q7::test
