// Whole sessions: q7 starts the index manager (alone with --module index, or from the main
// menu), a key script drives it, and the files are read back afterwards: every index with
// q7db check and with independent readers (Perl XBase::Index, xbase64), the reference file
// byte by byte; the next module sees the list.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/commands.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

const char* kFields = "NAME C 10, CITY C 12, PRICE N 8 2, SINCE D";
const char* kRows =
    "NAME,CITY,PRICE,SINCE\n"
    "bolt,Leeds,1.50,19860704\n"
    "nut,york,0.25,19900101\n"
    "washer,Leeds,0.10,\n"
    "gear,Bath,12.00,19991231\n"
    "axle,bath,2.00,20000101\n"
    "Bolt,Derby,0.75,19860705\n";

bool havePerlIndex() {
  return !commandOutput("perl -MXBase::Index -e 'print 1' 2>/dev/null").empty();
}

struct IndexFlow : ::testing::Test {
  SuiteDir suite;
  RunResult last;

  void SetUp() override {
    suite.write("rows.csv", kRows);
    suite.q7db({"create", path("PARTS.DBF"), kFields, "--from", path("rows.csv")});
    // Record 4 is marked for deletion: indexes hold it all the same.
    commandOutput(
        "perl -MXBase -e '$t=XBase->new(shift) or die; $t->delete_record(3) or die; $t->close' " +
        shellQuoted(path("PARTS.DBF")));
  }
  std::string path(const std::string& file) const { return (suite.root / file).string(); }
  int run(const std::vector<std::string>& args, const std::string& keys) {
    std::vector<std::string> all = args;
    all.push_back("PARTS.DBF");
    last = suite.run("q7", all, keys.c_str());
    return last.status;
  }
  int runIndex(const std::string& keys) { return run({"--module", "index"}, keys); }
  // The reference file: 256 bytes, with bytes of the main menu's own around the index
  // fields, which every writer must keep.
  static std::string referenceWith(const std::string& names, int primary,
                                   const std::string& flags) {
    std::string r(256, '\0');
    for (int i = 0; i < 16; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>('a' + i);
    std::string padded = names;
    padded.resize(40, ' ');
    r.replace(16, 40, padded);
    r[56] = static_cast<char>(primary);
    r[58] = 1;  // default mode All
    for (int i = 60; i < 89; ++i) r[static_cast<std::size_t>(i)] = 'm';
    r.replace(89, flags.size(), flags);
    for (int i = 99; i < 256; ++i) r[static_cast<std::size_t>(i)] = 'z';
    return r;
  }
  std::string reference() const { return suite.read("PARTS.DRF"); }
  std::string check(const std::string& name) const {
    int status = 0;
    const std::string out =
        commandOutput(programPath("q7db") + " check " + shellQuoted(path(name + ".NDX")) + " " +
                          shellQuoted(path("PARTS.DBF")) + " 2>&1",
                      &status);
    return status == 0 ? "" : out;
  }
  // The entries of NAME.NDX in index order as Perl XBase::Index reads them: "recno|key".
  std::vector<std::string> perlEntries(const std::string& name) const {
    const std::string out = commandOutput(
        "perl " + shellQuoted(std::string(Q7_SOURCE_DIR) + "/tests/engine/oracle/dump_ndx.pl") +
        " " + shellQuoted(path(name + ".NDX")));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    return lines;
  }
  // The xbase64 reader and writer of NDX files built in the suite's directory; empty when
  // the library is not installed.
  std::string xbase64Tool() const {
    if (commandOutput("test -f /usr/include/xbase64/xbase64.h && echo yes").empty()) return "";
    const std::string tool = path("xbase64_ndx");
    int built = -1;
    const std::string out = commandOutput(
        "g++ -std=c++17 -w -o " + shellQuoted(tool) + " " +
            shellQuoted(std::string(Q7_SOURCE_DIR) + "/tests/engine/oracle/xbase64_ndx.cpp") +
            " -lxbase64 2>&1",
        &built);
    EXPECT_EQ(built, 0) << out;
    return built == 0 ? tool : "";
  }
  // NAME.NDX as xbase64 reads it: the record of each entry in index order, one a line; with
  // "--header", whether its header says unique.
  std::string xbase64Dump(const std::string& tool, const std::string& name,
                          const char* how = "--dump") const {
    return commandOutput(shellQuoted(tool) + " " + how + " " + shellQuoted(path("PARTS.DBF")) +
                         " " + shellQuoted(path(name + ".NDX")));
  }
  // The last screen of the last run that shows text, one row a line.
  std::string screenWith(const std::string& text) const {
    std::string found;
    for (const Screen& screen : last.screens) {
      std::string dump;
      for (const std::string& row : screen) dump += row + "\n";
      if (dump.find(text) != std::string::npos) found = dump;
    }
    return found;
  }
};

TEST_F(IndexFlow, CreateFromTheTableAndTheNextModuleSeesIt) {
  suite.write("PARTS.DRF", referenceWith("", 0, std::string(10, '\0')));
  const std::string before = reference();
  ASSERT_EQ(runIndex("CBYCITY{Enter}TCITY{Enter}{Enter}NAME{F10}{F10}{Esc}"), 0) << last.errors;
  EXPECT_EQ(check("BYCITY"), "");
  if (havePerlIndex()) {
    // Folded to capitals for the order; every record, the deleted one too.
    EXPECT_EQ(perlEntries("BYCITY"), (std::vector<std::string>{
                                         "5|bath        axle      ",
                                         "4|Bath        gear      ",
                                         "6|Derby       Bolt      ",
                                         "1|Leeds       bolt      ",
                                         "3|Leeds       washer    ",
                                         "2|york        nut       ",
                                     }));
  }
  const std::string after = reference();
  ASSERT_EQ(after.size(), 256u);
  EXPECT_EQ(after.substr(16, 40), "BYCITY" + std::string(34, ' '));
  EXPECT_EQ(after[56], 1);  // the new index is the primary index
  EXPECT_EQ(after[57], 0);
  EXPECT_EQ(after.substr(89, 10), std::string(10, '\0'));
  EXPECT_EQ(after.substr(0, 16), before.substr(0, 16));
  EXPECT_EQ(after.substr(58, 31), before.substr(58, 31));
  EXPECT_EQ(after.substr(99), before.substr(99));

  // The menu, and after the creation the menu on the entry chosen last.
  const Screen& menu = last.screens.front();
  EXPECT_EQ(trimmed(menu[0]), std::string(18, ' ') + "D a t a b a s e   I n d e x   O p t i o n s");
  const char* items[] = {"Primary Index Selection", "Create an Index", "Erase an Index",
                         "Update Indexes",          "Select an Index", "De-Select an Index"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(trimmed(menu[static_cast<std::size_t>(5 + 2 * i)]), std::string(26, ' ') + items[i]);
  EXPECT_EQ(trimmed(menu[23]), "Choose one of the indexes as the Primary Index");
  EXPECT_EQ(trimmed(menu[24]), "EscMain menu");
  const Screen& again = last.screens[last.screens.size() - 2];
  EXPECT_EQ(trimmed(again[23]), "Create a new Index file");

  // The calculation module's range screen offers the index, and starts in its order.
  ASSERT_EQ(run({"--module", "calc"}, "{Enter}{Down}{Enter}NAME{F10}{F9}"), 3);
  EXPECT_NE(screenWith("R a n g e").find("Primary Index : CITY+NAME"), std::string::npos)
      << screenWith("R a n g e");
  const std::string primary = screenWith("S e l e c t   P r i m a r y   I n d e x");
  EXPECT_NE(primary.find("B.. CITY+NAME"), std::string::npos) << primary;
}

TEST_F(IndexFlow, RebuildAllOfThree) {
  suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
  suite.q7db({"index", path("PARTS.DBF"), "PRICE", path("BYPRICE.NDX")});
  suite.q7db({"index", path("PARTS.DBF"), "SINCE", path("BYDATE.NDX")});
  // The data changed by another program that left the indexes behind: the rebuild makes
  // them right again.
  commandOutput(
      "perl -MXBase -e '$t=XBase->new(shift) or die; $t->update_record_hash(0, NAME => \"zinc\", "
      "PRICE => 9.99) or die; $t->close' " +
      shellQuoted(path("PARTS.DBF")));
  EXPECT_NE(check("BYNAME"), "");
  std::string flags(10, '\0');
  flags[0] = 5;  // unique, case-sensitive
  flags[4] = 8;  // a date key
  suite.write("PARTS.DRF", referenceWith("BYNAME  BYPRICE BYDATE", 2, flags));
  ASSERT_EQ(runIndex("UA{Esc}"), 0) << last.errors;
  for (const char* name : {"BYNAME", "BYPRICE", "BYDATE"}) EXPECT_EQ(check(name), "") << name;
  if (havePerlIndex()) {
    EXPECT_EQ(perlEntries("BYPRICE").front(), "3|0.10000000000000001");
    EXPECT_EQ(perlEntries("BYNAME").back(), "1|zinc      ");
  }
  const std::string after = reference();
  EXPECT_EQ(after.substr(16, 24), "BYNAME  BYPRICE BYDATE  ");
  EXPECT_EQ(after[56], 0);  // record number order after a rebuild
  EXPECT_EQ(after.substr(89, 10), flags);
  const std::string choice = screenWith("S e l e c t   I n d e x   t o   R e b u i l d");
  EXPECT_NE(choice.find("Update/Change the index: BYPRICE"), std::string::npos)
      << choice;  // starts on the primary
}

// The error screen of the last run: its rows 24 and 25, or empty when it showed none.
std::string errorRows(const RunResult& run) {
  std::string found;
  for (const Screen& screen : run.screens)
    if (screen[24].find("xit to Main Menu") != std::string::npos)
      found = trimmed(screen[23]) + "|" + trimmed(screen[24]);
  return found;
}

// Update Indexes killed while the new index is on its way to the disk leaves the old file
// whole: the next session uses it as it is.
TEST_F(IndexFlow, UpdateKilledWhileWritingKeepsTheOldIndex) {
  struct Case {
    const char* keys;
    const char* fault;
  } cases[] = {{"UA{Esc}", "write:1:KILL@BYNAME.NDX"},
               {"UA{Esc}", "fsync:1:KILL@BYNAME.NDX"},
               {"UB{F10}{Esc}", "write:1:KILL@BYNAME.NDX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " " + c.fault);
    suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
    suite.write("PARTS.DRF", referenceWith("BYNAME", 1, std::string(10, '\0')));
    const std::string before = suite.read("BYNAME.NDX");
    suite.environment = {std::string("Q7_FAULTS=") + c.fault};
    EXPECT_EQ(runIndex(c.keys), 128 + 9);
    suite.environment.clear();
    EXPECT_EQ(suite.read("BYNAME.NDX"), before);
    EXPECT_EQ(check("BYNAME"), "");
    ASSERT_EQ(runIndex("{Esc}"), 0);
    EXPECT_EQ(last.errors, "");
    EXPECT_EQ(reference().substr(16, 8), "BYNAME  ");
  }
}

// A full disk while Update Indexes writes: the error screen offers Retry, which writes the
// rebuilt indexes once there is room; Exit leaves every old index file as it was, and the
// list its equation (the change of one was never written).
TEST_F(IndexFlow, UpdateOnAFullDiskOffersRetry) {
  struct Case {
    const char* keys;
    const char* written;  // the index whose write finds the disk full
    bool retry;
  } cases[] = {{"UAR{Esc}", "BYNAME", true},
               {"UAE", "BYNAME", false},
               {"UBCITY{F10}E", "BYNAME", false},
               {"CBYCITY{Enter}TCITY{Enter}{Enter}NAME{F10}{F10}E", "BYCITY", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
    suite.q7db({"index", path("PARTS.DBF"), "PRICE", path("BYPRICE.NDX")});
    // Changed behind the indexes' back: only a rebuilt index agrees with the data.
    commandOutput(
        "perl -MXBase -e '$t=XBase->new(shift) or die; $t->update_record_hash(0, NAME => \"zinc\", "
        "PRICE => 9.99) or die; $t->close' " +
        shellQuoted(path("PARTS.DBF")));
    suite.write("PARTS.DRF", referenceWith("BYNAME  BYPRICE", 0, std::string(10, '\0')));
    const std::string byName = suite.read("BYNAME.NDX"), byPrice = suite.read("BYPRICE.NDX");
    const std::string list = reference();
    suite.environment = {std::string("Q7_FAULTS=write:1:ENOSPC@") + c.written + ".NDX"};
    ASSERT_EQ(runIndex(c.keys), 0) << last.errors;
    suite.environment.clear();
    EXPECT_EQ(errorRows(last), "Index File: Disk Error: disk full|Re-try  Exit to Main Menu");
    EXPECT_FALSE(fs::exists(path(std::string(c.written) + ".NDX.q7new")));
    EXPECT_FALSE(fs::exists(path("BYCITY.NDX")));
    if (c.retry) {
      EXPECT_EQ(check("BYNAME"), "");
      EXPECT_EQ(check("BYPRICE"), "");
      EXPECT_EQ(reference().substr(16, 16), "BYNAME  BYPRICE ");
    } else {
      EXPECT_EQ(suite.read("BYNAME.NDX"), byName);
      EXPECT_EQ(suite.read("BYPRICE.NDX"), byPrice);
      EXPECT_EQ(reference(), list);
    }
  }
}

// Creating or rebuilding an index writes its file once: a second write of any index file
// would fail here.
TEST_F(IndexFlow, CreateAndUpdateWriteTheIndexOnce) {
  struct Case {
    const char* listed;
    const char* keys;
    const char* index;
  } cases[] = {{"", "CBYCITY{Enter}TCITY{Enter}{Enter}NAME{F10}{F10}{Esc}", "BYCITY"},
               {"BYNAME", "UA{Esc}", "BYNAME"},
               {"BYNAME", "UB{F10}{Esc}", "BYNAME"}};
  suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    suite.write("PARTS.DRF", referenceWith(c.listed, 0, std::string(10, '\0')));
    suite.environment = {"Q7_FAULTS=write:2+:EIO@.NDX"};
    ASSERT_EQ(runIndex(c.keys), 0) << last.errors;
    suite.environment.clear();
    EXPECT_EQ(errorRows(last), "");
    EXPECT_EQ(check(c.index), "");
  }
}

TEST_F(IndexFlow, PrimaryIndexSelectionIsSaved) {
  suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
  suite.q7db({"index", path("PARTS.DBF"), "PRICE", path("BYPRICE.NDX")});
  suite.write("PARTS.DRF", referenceWith("BYNAME  BYPRICE", 0, std::string(10, '\0')));
  ASSERT_EQ(runIndex("PC{Esc}"), 0) << last.errors;
  EXPECT_EQ(reference()[56], 2);
  const std::string screen = screenWith("S e l e c t   P r i m a r y   I n d e x");
  EXPECT_NE(screen.find("A.. Record Number"), std::string::npos) << screen;
  EXPECT_NE(screen.find("C.. PRICE"), std::string::npos);
}

TEST_F(IndexFlow, SelectAnIndexMadeByAnotherToolKeepItCurrentAndRebuildIt) {
  const std::string tool = xbase64Tool();
  if (tool.empty()) GTEST_SKIP() << "xbase64 is not installed";
  commandOutput(shellQuoted(tool) + " " + shellQuoted(path("PARTS.DBF")) + " " +
                shellQuoted(path("XBCITY.NDX")) + " CITY");
  ASSERT_TRUE(fs::exists(path("XBCITY.NDX")));
  suite.write("PARTS.DRF", referenceWith("", 0, std::string(10, '\0')));
  // From the main menu: select it (all duplicates, case-sensitive as dBASE III made it),
  // then a calculation changes every city, then the index manager rebuilds it.
  ASSERT_EQ(run({},
                "xSXBCITY{Enter}{Enter}Y{Enter}{Esc}{Esc}"
                "c{Enter}{Down}{Enter}'Z'+CITY{F10}{F10}{Esc}"),
            3)
      << last.errors;
  EXPECT_EQ(reference().substr(16, 8), "XBCITY  ");
  EXPECT_EQ(reference()[89], 4);
  EXPECT_EQ(check("XBCITY"), "");
  const std::string dumped = xbase64Dump(tool, "XBCITY");
  // Byte order, the case-sensitive order: ZBath, ZDerby, ZLeeds x2, Zbath, Zyork.
  EXPECT_EQ(dumped, "4\n6\n1\n3\n5\n2\n");
  ASSERT_EQ(runIndex("UB{F10}{Esc}"), 0) << last.errors;
  EXPECT_EQ(check("XBCITY"), "");
  EXPECT_EQ(reference()[89], 4);
}

// "Unique only" is kept in the file as other tools read it: the header says unique (read by
// xbase64) and the file lists the first record of each key (read by Perl XBase::Index; CITY
// folded to capitals: Bath and bath are one key, Leeds twice). Created, rebuilt and selected
// alike; "All" taken for a unique file makes it list every record again.
TEST_F(IndexFlow, UniqueOnlyIsWhatOtherToolsReadAsUnique) {
  const std::string tool = xbase64Tool();
  if (tool.empty() || !havePerlIndex()) GTEST_SKIP() << "xbase64 or Perl XBase is not installed";
  const std::string firstOfEach = "4 6 1 2 ", every = "4 5 6 1 3 2 ";
  struct Case {
    const char* listed;
    char flags;  // the first flags byte of the reference file
    const char* keys;
    bool unique;
    const std::string& records;
  } cases[] = {{"", 0, "CBYCITY{Enter}ECITY{Enter}U{F10}{Esc}", true, firstOfEach},
               {"BYCITY", 0, "UB{Enter}U{F10}{Esc}", true, firstOfEach},
               {"BYCITY", 1, "UA{Esc}", true, firstOfEach},
               {"", 0, "SBYCITY{Enter}U{Enter}{Enter}{Esc}{Esc}", true, firstOfEach},
               // A unique file selected keeps its rule by default; All lists every record.
               {"", 0, "SBYCITY{Enter}{Enter}{Enter}{Esc}{Esc}", true, firstOfEach},
               {"", 0, "SBYCITY{Enter}A{Enter}{Enter}{Esc}{Esc}", false, every}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    if (*c.listed != '\0') {
      fs::remove(path("BYCITY.NDX"));
      suite.q7db({"index", path("PARTS.DBF"), "CITY", path("BYCITY.NDX")});
    }
    suite.write("PARTS.DRF",
                referenceWith(c.listed, 0, std::string(1, c.flags) + std::string(9, '\0')));
    ASSERT_EQ(runIndex(c.keys), 0) << last.errors;
    EXPECT_EQ(xbase64Dump(tool, "BYCITY", "--header"), c.unique ? "unique\n" : "not unique\n");
    std::string records;
    for (const std::string& entry : perlEntries("BYCITY"))
      records += entry.substr(0, entry.find('|')) + " ";
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(check("BYCITY"), "");
    EXPECT_EQ(reference().substr(16, 8), "BYCITY  ");
    EXPECT_EQ(reference()[89], c.unique ? 1 : 0);
  }
}

// Esc at the duplicates question of Select an Index goes back to the directory without
// taking the index: the list and its file stay as they were.
TEST_F(IndexFlow, EscAtTheSelectQuestionsTakesNothing) {
  suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
  suite.write("PARTS.DRF", referenceWith("", 0, std::string(10, '\0')));
  const std::string list = reference(), file = suite.read("BYNAME.NDX");
  ASSERT_EQ(runIndex("SBYNAME{Enter}{Esc}{Esc}{Esc}"), 0) << last.errors;
  EXPECT_EQ(reference(), list);
  EXPECT_EQ(suite.read("BYNAME.NDX"), file);
  const std::string directory = screenWith("Available Indexes");
  EXPECT_EQ(directory.find("\x10"), std::string::npos) << directory;  // not marked as listed
}

// A damaged or foreign file offered in the directory is refused with the reason, and the
// directory comes back: the user stays in the module.
TEST_F(IndexFlow, DamagedAndForeignFilesInTheDirectory) {
  suite.write("BROKEN.NDX", std::string(512, '\xFF'));
  suite.write("NOTES.NDX", "just some text, not an index\r\n");
  suite.write("PARTS.DRF", referenceWith("", 0, std::string(10, '\0')));
  const std::string before = reference();
  for (const char* name : {"BROKEN", "NOTES"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(runIndex(std::string("S") + name + "{Enter}{Enter}{Esc}{Esc}"), 0) << last.errors;
    EXPECT_EQ(screenWith("xit to Main Menu"), "");
    const std::string error = screenWith("The selected index CANNOT BE OPENED.");
    EXPECT_NE(error.find(std::string(name) + ".NDX: "), std::string::npos) << error;
    EXPECT_EQ(reference(), before);
    EXPECT_NE(screenWith("Available Indexes"), "");
  }
}

TEST_F(IndexFlow, EscOnTheCreationModeMenuGoesBackToTheMainMenu) {
  const std::string before = suite.read("PARTS.DBF");
  // The index menu from the main menu, Create an Index, a name, then Esc on the mode menu.
  EXPECT_EQ(run({}, "xCNEWIX{Enter}{Esc}"), 3) << last.errors;  // the script ends on a screen
  ASSERT_FALSE(last.screens.empty());
  EXPECT_NE(last.screens.back()[0].find("M a i n   M e n u"), std::string::npos)
      << last.screens.back()[0];
  EXPECT_FALSE(fs::exists(path("NEWIX.NDX")));
  EXPECT_FALSE(fs::exists(path("PARTS.DRF")));
  EXPECT_EQ(suite.read("PARTS.DBF"), before);
}

// An index whose tree is damaged: BYCITY with its root block claiming too many keys.
struct DamagedIndexFlow : IndexFlow {
  void damageByCity() {
    fs::remove(path("BYCITY.NDX"));
    suite.q7db({"index", path("PARTS.DBF"), "CITY", path("BYCITY.NDX")});
    std::string bytes = suite.read("BYCITY.NDX");
    bytes.replace(512, 4, "\xFF\xFF\xFF\xFF");
    suite.write("BYCITY.NDX", bytes);
  }
  void SetUp() override {
    IndexFlow::SetUp();
    suite.q7db({"index", path("PARTS.DBF"), "NAME", path("BYNAME.NDX")});
    damageByCity();
    std::string flags(10, '\0');
    flags[2] = 1;  // BYCITY unique only
    suite.write("PARTS.DRF", referenceWith("BYNAME  BYCITY  GONE", 0, flags));
  }
};

// Every listed index left out at the start is told on the screen, not only the first.
TEST_F(DamagedIndexFlow, EveryIndexLeftOutAtTheStartIsShown) {
  ASSERT_EQ(run({}, "{Enter}{Esc}"), 0) << last.errors;
  const std::string shown = screenWith("S t a r t   M e s s a g e s");
  EXPECT_NE(shown.find("Index BYCITY left out: BYCITY.NDX: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Index GONE left out: GONE.NDX: file not found"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Press Enter to Continue"), std::string::npos) << shown;
  // Then the menu, without a notice the list already gave.
  EXPECT_EQ(trimmed(last.screens.back()[23]),
            "Print form letters from the records of the database");
  // Left alone, the reference file still lists them.
  EXPECT_EQ(reference().substr(16, 24), "BYNAME  BYCITY  GONE    ");
}

// A left-out index is listed as damaged by Erase, De-Select and Update: Erase deletes its
// file, De-Select keeps it, Update builds it again from the equation its header holds, with
// its own duplicates rule, into the list. Until then the reference file keeps naming it.
TEST_F(DamagedIndexFlow, ALeftOutIndexIsErasedDeSelectedOrRebuilt) {
  ASSERT_EQ(runIndex("E{Esc}{Esc}"), 0) << last.errors;
  const std::string erase = screenWith("E r a s e   I n d e x");
  EXPECT_NE(erase.find("B..  DAMAGED: BYCITY.NDX: "), std::string::npos) << erase;
  EXPECT_NE(erase.find("C..  DAMAGED: GONE.NDX: file not found"), std::string::npos) << erase;

  // Creating an index keeps both on the list saved.
  ASSERT_EQ(runIndex("CBYPRICE{Enter}EPRICE{F10}{Esc}"), 0) << last.errors;
  EXPECT_EQ(reference().substr(16, 32), "BYNAME  BYPRICE BYCITY  GONE    ");
  EXPECT_EQ(reference()[89 + 4], 1);  // BYCITY's flags go with it

  // Five named: no sixth, though only two are open.
  ASSERT_EQ(runIndex("CBYDATE{Enter}ESINCE{F10}{Esc}"), 0) << last.errors;
  ASSERT_EQ(runIndex("C{Enter}{Esc}"), 0) << last.errors;
  EXPECT_NE(screenWith("You cannot create more than five indexes"), "");
  ASSERT_EQ(runIndex("D{Esc}{Esc}"), 0) << last.errors;
  const std::string deselect = screenWith("D e - S e l e c t   I n d e x");
  EXPECT_NE(deselect.find("D..  DAMAGED: BYCITY.NDX: "), std::string::npos) << deselect;

  // De-Select GONE, Erase BYDATE and then rebuild BYCITY: CITY, unique only as it was.
  ASSERT_EQ(runIndex("DEY{Esc}"), 0) << last.errors;
  EXPECT_EQ(reference().substr(16, 40), "BYNAME  BYPRICE BYDATE  BYCITY          ");
  ASSERT_EQ(runIndex("ECY{Esc}"), 0) << last.errors;
  EXPECT_FALSE(fs::exists(path("BYDATE.NDX")));
  ASSERT_EQ(runIndex("UD{F10}{Esc}"), 0) << last.errors;
  EXPECT_EQ(check("BYCITY"), "");
  EXPECT_EQ(reference().substr(16, 40), "BYNAME  BYPRICE BYCITY                  ");
  EXPECT_EQ(reference()[89 + 4], 1);
  ASSERT_EQ(runIndex("{Esc}"), 0);
  EXPECT_EQ(last.errors, "");  // nothing left out any more
  if (havePerlIndex()) {
    EXPECT_EQ(perlEntries("BYCITY").size(), 4u);  // the first of each city
  }

  // Damaged again, Erase takes its file away and the list no longer names it.
  damageByCity();
  ASSERT_EQ(runIndex("ECY{Esc}"), 0) << last.errors;
  EXPECT_FALSE(fs::exists(path("BYCITY.NDX")));
  EXPECT_EQ(reference().substr(16, 24), "BYNAME  BYPRICE         ");
}

TEST_F(IndexFlow, TheSampleDatabaseIsIndexedFromTheMainMenu) {
  suite.makeSample();
  suite.q7db({"index", path("CUSTOMER.DBF"), "UPPER(NAME)", path("BYNAME.NDX")});
  last = suite.run("q7", {"CUSTOMER.DBF"}, "xCBYZIP{Enter}EZIP+UPPER(NAME){F10}{Esc}E");
  ASSERT_EQ(last.status, 0) << last.errors;
  int status = 0;
  const std::string out =
      commandOutput(programPath("q7db") + " check " + shellQuoted(path("BYZIP.NDX")) + " " +
                        shellQuoted(path("CUSTOMER.DBF")) + " 2>&1",
                    &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("entries: 20"), std::string::npos);
  EXPECT_EQ(suite.read("CUSTOMER.DRF").substr(16, 8), "BYZIP   ");
}

}  // namespace
}  // namespace q7::test
