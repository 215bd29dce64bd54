#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/handover_file.h"
#include "engine/record_manager.h"
#include "mainmenu/defaults.h"
#include "support/commands.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

bool isMainMenu(const Screen& s) {
  return trimmed(s[0]) == std::string(31, ' ') + "M a i n   M e n u";
}

// Code points of a UTF-8 line.
std::size_t glyphs(const std::string& line) {
  std::size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(MainMenuFlow, HeadlessShowsTheMainMenu) {
  SuiteDir dir;
  dir.makeSample();
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.screens.size(), 2u);  // waiting for the key, and at exit
  const Screen& s = r.screens[0];
  EXPECT_TRUE(isMainMenu(s)) << s[0];
  EXPECT_EQ(trimmed(s[2]), "Database : CUSTOMER   Records : 20");
  const std::vector<std::string> entries = {
      "Form Letters", "Field Rules",  "Indexes",        "Field Calculations", "Statistics",
      "Input Forms",  "Edit Records", "Search Records", "Clear Search List",  "Exit"};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(trimmed(s[5 + i]), std::string(29, ' ') + entries[i]);
  }
  EXPECT_EQ(
      s[22], std::string(80 * 0, ' ') + [] {
        std::string rule;
        for (int i = 0; i < 80; ++i) rule += "\u2500";
        return rule;
      }());
  EXPECT_EQ(trimmed(s[23]), "Print form letters from the records of the database");
  EXPECT_EQ(trimmed(s[24]), "RETURNStart   EscExit");
  for (const Screen& screen : r.screens) {
    ASSERT_EQ(screen.size(), 25u);
    for (const std::string& line : screen) EXPECT_EQ(glyphs(line), 80u) << line;
  }
  // The session's settings are kept for the next run.
  const std::string cfg = dir.read(dir.home / "Q7.CFG");
  ASSERT_EQ(cfg.size(), 256u);
  EXPECT_EQ(cfg.substr(0, 2), "C:");
  EXPECT_EQ(cfg.substr(2, 2), "\\ ");
  EXPECT_EQ(cfg.substr(66, 8), "CUSTOMER");
  // Nothing of the session is left behind.
  EXPECT_TRUE(fs::is_empty(dir.root / "tmp"));
}

// The main menu takes the keys of the module menus: Home and End go to the first and last
// entry, and an entry's hot letter chooses it at once.
TEST(MainMenuFlow, HomeEndAndHotLetters) {
  SuiteDir dir;
  dir.makeSample();
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "{End}{Home}c{Esc}s{Esc}i{Esc}x{Esc}E");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_GE(r.screens.size(), 5u);
  EXPECT_EQ(trimmed(r.screens[1][23]), "Leave the program");  // End: on Exit
  EXPECT_EQ(trimmed(r.screens[2][23]), "Print form letters from the records of the database");
  EXPECT_EQ(trimmed(r.screens[3][0]),
            std::string(13, ' ') + "F i e l d   C a l c u l a t i o n   S e l e c t i o n");
  // s, i and x: Statistics, Input Forms (not Indexes, whose hot letter is its X), Indexes.
  std::vector<std::string> titles;
  for (const Screen& screen : r.screens)
    if (!isMainMenu(screen) && (titles.empty() || titles.back() != trimmed(screen[0])))
      titles.push_back(trimmed(screen[0]));
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_NE(titles[1].find("S t a t i s t i c s"), std::string::npos) << titles[1];
  EXPECT_NE(titles[2].find("P r i n t   F o r m"), std::string::npos) << titles[2];
  EXPECT_NE(titles[3].find("I n d e x"), std::string::npos) << titles[3];
  EXPECT_TRUE(isMainMenu(r.screens.back()));
}

TEST(MainMenuFlow, ExitStatuses) {
  SuiteDir dir;
  dir.makeSample();
  dir.write("notdbf.DBF", "this is no database");
  struct Case {
    std::vector<std::string> args;
    const char* keys;
    int status;
    std::string message;  // part of the one line on standard error
  };
  const std::vector<Case> cases = {
      {{"--bogus", "CUSTOMER.DBF"}, "{Esc}", 2, "q7: unknown option --bogus"},
      {{"MISSING.DBF"}, "{Esc}", 2, "q7: MISSING.DBF: file not found"},
      {{"notdbf.DBF"}, "{Esc}", 2, "q7: "},
      {{"--module", "games", "CUSTOMER.DBF"}, "{Esc}", 2, "q7: unknown module games"},
      {{"--drive", "C", "CUSTOMER.DBF"}, "{Esc}", 2, "q7: --drive takes X=DIR"},
      {{"--drive", "D=" + (dir.root / "nope").string(), "CUSTOMER.DBF"},
       "{Esc}",
       2,
       "is not a directory"},
      {{"CUSTOMER.DBF", "OTHER.DBF"}, "{Esc}", 2, "q7: more than one database"},
      {{}, "{Esc}", 2, "q7: no database given"},
      {{"CUSTOMER.DBF"}, "{Down}", 3, ""},       // the script runs out while the menu waits
      {{"CUSTOMER.DBF"}, "{Up}{Enter}", 0, ""},  // the Exit entry
  };
  for (const Case& c : cases) {
    const RunResult r = dir.run("q7", c.args, c.keys);
    EXPECT_EQ(r.status, c.status) << c.args.size() << " " << r.errors;
    if (c.message.empty()) {
      EXPECT_EQ(r.errors, "");
    } else {
      EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
      // One line; a bad option adds the hint to the help.
      const std::string hint = "Try 'q7 --help' for more information.\n";
      std::string line = r.errors;
      if (line.size() > hint.size() && line.ends_with(hint)) line.resize(line.size() - hint.size());
      EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << r.errors;
    }
  }
  // Settings that cannot be saved (Q7.CFG is a directory): the session still ends, with
  // status 1 and one line saying so.
  fs::remove(dir.home / "Q7.CFG");
  fs::create_directories(dir.home / "Q7.CFG");
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "{Esc}");
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_EQ(r.errors.rfind("q7: the settings were not saved: ", 0), 0u) << r.errors;
  EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << "one line: " << r.errors;
}

TEST(MainMenuFlow, ModuleRoundTrip) {
  SuiteDir dir;
  dir.makeSample();
  // Field Calculations, back with Esc, the menu again on the same entry, then Exit.
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "{Down*3}{Enter}x{Esc}{Down*6}{Enter}");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.screens.size(), 14u);
  const Screen& calc = r.screens[4];
  EXPECT_EQ(trimmed(calc[0]),
            std::string(13, ' ') + "F i e l d   C a l c u l a t i o n   S e l e c t i o n");
  EXPECT_EQ(trimmed(calc[5]), std::string(19, ' ') + "Field Calculations using Formulas");
  EXPECT_EQ(trimmed(calc[23]), "Update a field with a constant or a computed value");
  EXPECT_EQ(r.screens[5], calc);  // the ignored key
  EXPECT_TRUE(isMainMenu(r.screens[6]));
  EXPECT_EQ(trimmed(r.screens[6][23]), "Update a field of every record with an equation");
}

TEST(MainMenuFlow, ModuleOption) {
  SuiteDir dir;
  dir.makeSample();
  struct Case {
    std::string module;
    std::string title;
  };
  for (const Case& c : {Case{"stats", "S t a t i s t i c s"},
                        Case{"letters", "F o r m   L e t t e r   F i l e   S e l e c t i o n"},
                        Case{"rules", "D a t a b a s e   R u l e s"},
                        Case{"index", "D a t a b a s e   I n d e x   O p t i o n s"},
                        Case{"forms", "P r i n t   F o r m :   R a n g e"}}) {
    const RunResult r = dir.run("q7", {"--module", c.module, "CUSTOMER.DBF"}, "{Esc}");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The module's screen and the session's exit dump as it leaves; no main menu at all.
    ASSERT_EQ(r.screens.size(), 2u) << c.module;
    EXPECT_EQ(trimmed(r.screens[0][0]).substr(40 - (c.title.size() + 1) / 2), c.title);
    EXPECT_EQ(trimmed(r.screens[1][0]), std::string(23, ' ') + "L o a d i n g   M a i n   M e n u");
  }
  // The abort key leaves the module the same way.
  EXPECT_EQ(dir.run("q7", {"--module", "calc", "CUSTOMER.DBF"}, "{Abort}").status, 0);
}

TEST(MainMenuFlow, DrivesAndTheDatabaseOfTheConfiguration) {
  SuiteDir dir;
  dir.makeSample("data/sub");
  const std::string drive = "C=" + (dir.root / "data").string();
  RunResult r = dir.run("q7", {"--drive", drive, "data/sub/CUSTOMER.DBF"}, "{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string cfg = dir.read(dir.home / "Q7.CFG");
  EXPECT_EQ(cfg.substr(0, 2), "C:");
  EXPECT_EQ(cfg.substr(2, 8), "\\sub\\   ");
  // Without a database, the one Q7.CFG names, on the same drives.
  r = dir.run("q7", {"--drive", drive}, "{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(trimmed(r.screens[0][2]), "Database : CUSTOMER   Records : 20");
  // Without --drive, C: is the current directory: C:\sub\CUSTOMER.DBF is found from data,
  // and is not there from the root.
  r = dir.run("q7", {}, "{Esc}", dir.root / "data");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(trimmed(r.screens[0][2]), "Database : CUSTOMER   Records : 20");
  r = dir.run("q7", {}, "{Esc}");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("the database of Q7.CFG (C:\\sub\\CUSTOMER.DBF) is not there"),
            std::string::npos)
      << r.errors;
  // Names that do not fit the DOS drives are refused: too long, or with a character that
  // would change what the names of the database's files mean.
  // Made under a DOS name, since q7db makes no other, and copied under the bad one.
  const fs::path sample = dir.makeSample(".", "SAMPLE");
  for (const char* name : {"LONGNAMED1", "X\\Y", "A?B", "A:B", "A*", "K\xC3\x9CNDE"}) {
    fs::copy_file(sample, dir.root / (std::string(name) + ".DBF"));
    r = dir.run("q7", {std::string(name) + ".DBF"}, "{Esc}");
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_NE(r.errors.find("not a DOS name of 1 to 8 characters"), std::string::npos)
        << name << ": " << r.errors;
  }
}

TEST(MainMenuFlow, AnIndexLeftUnsavedIsRebuiltAtTheStart) {
  SuiteDir dir;
  const fs::path db = dir.makeSample();
  const std::string ndx = (dir.root / "BYNAME.NDX").string();
  dir.q7db({"index", db.string(), "UPPER(NAME)", ndx});
  // The reference file lists BYNAME (names at offset 16, 256 bytes in all).
  std::string drf(256, '\0');
  drf.replace(16, 40, "BYNAME" + std::string(34, ' '));
  dir.write(dir.root / "CUSTOMER.DRF", drf);
  // A program renamed record 1 and ended before it wrote the index back: the index still
  // has the old name, and its marker is there.
  {
    engine::RecordManager writer;
    ASSERT_EQ(writer.openDatabase(db.string()), 0);
    bool deleted = false;
    ASSERT_EQ(writer.readRecord(0, 1, deleted), 0);
    writer.recordBuffer().replace(5, 24, "Zachary Young           ");
    ASSERT_EQ(writer.writeRecord(0, 1), 0);
  }
  dir.write(dir.root / "BYNAME.NDX.q7w", "");
  auto indexChecks = [&] {
    return dir.run("q7db", {"check", ndx, db.string()}, nullptr).status == 0;
  };
  ASSERT_FALSE(indexChecks());

  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("Index BYNAME was rebuilt"), std::string::npos) << r.errors;
  EXPECT_TRUE(indexChecks());
  EXPECT_FALSE(fs::exists(dir.root / "BYNAME.NDX.q7w"));
}

TEST(MainMenuFlow, DatabaseInUseIsRefused) {
  SuiteDir dir;
  const fs::path db = dir.makeSample();
  engine::RecordManager holder;
  ASSERT_EQ(holder.openDatabase(db.string()), 0);
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "{Esc}");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("in use by another program"), std::string::npos) << r.errors;
}

TEST(MainMenuFlow, TooManyRecordsAreRefused) {
  SuiteDir dir;
  const fs::path db = dir.root / "BIG.DBF";
  std::string error;
  ASSERT_EQ(engine::createDatabase(db.string(), {{"F", 'C', 1, 0}}, error), 0) << error;
  // The header's record count (offset 4) and the records themselves: 65,536 of 2 bytes.
  std::string bytes = dir.read(db);
  const uint32_t count = 65536;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.pop_back();
  bytes += std::string(2 * count, ' ') + "\x1A";
  dir.write(db, bytes);
  const RunResult r = dir.run("q7", {"BIG.DBF"}, "{Esc}");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("65536 records"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("handles 0 to 65535"), std::string::npos) << r.errors;
}

TEST(MainMenuFlow, FailedReturnShowsTheDiskPrompt) {
  // A module in a directory without q7 cannot start the main menu again.
  SuiteDir dir;
  const fs::path db = dir.makeSample();
  fs::create_directories(dir.root / "bin");
  fs::copy_file(programPath("q7calc"), dir.root / "bin" / "q7calc");

  engine::RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db.string()), 0);
  HandoverBlock block;
  mainmenu::setMainMenuDefaults(block);
  block.databaseName = "CUSTOMER";
  block.dataDrive = "C:";
  block.dataPath = "\\";
  block.programDrive = "P:";
  block.programPath = "\\";
  SessionState& session = block.session;
  session.headless = true;
  session.keysFile = (dir.root / "keys").string();
  session.screensFile = (dir.root / "screens").string();
  session.driveRoots['C' - 'A'] = dir.root.string();
  session.driveRoots['P' - 'A'] = dir.home.string();
  session.currentDrive = 'P';
  session.databaseHostPath = db.string();
  ASSERT_EQ(rm.handOverDatabase(session.lockFd), 0);
  dir.write("keys", "{Esc}{Enter}{Abort}");
  std::string error;
  ASSERT_TRUE(saveHandover((dir.root / "block").string(), block, error)) << error;

  const RunResult r =
      dir.run((dir.root / "bin" / "q7calc").string(), {"--handover", (dir.root / "block").string()},
              nullptr, {}, {session.lockFd});
  EXPECT_EQ(r.status, 3) << r.errors;
  const std::vector<Screen> screens = parseDumps(dir.read("screens"));
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_EQ(trimmed(screens[0][5]), std::string(19, ' ') + "Field Calculations using Formulas");
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(trimmed(screens[i][0]), std::string(34, ' ') + "N o t i c e");
    EXPECT_EQ(trimmed(screens[i][5]), "Please put PROGRAM DISK #1 in drive P:");
    EXPECT_EQ(trimmed(screens[i][7]), "Press Enter to Continue");
  }
  // The session ended with the script: its hand-over file is gone.
  EXPECT_FALSE(fs::exists(dir.root / "block"));
}

}  // namespace
}  // namespace q7::test
