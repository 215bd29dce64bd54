#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "frame/kit.h"
#include "frame/startup.h"
#include "platform/clock.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::attrOf;
using test::TestModule;

// Drive C: holds the data (with a DATA directory), P: the program files.
struct StartupTest : ::testing::Test {
  TestModule t;
  Module& m = t.m;
  StartupTest() {
    t.mapDrive('C', "c/DATA");
    t.mapDrive('C', "c");
    t.mapDrive('P', "p");
    m.drives.currentDrive = 'P';
    m.block.dataDrive = "C:";
    m.block.dataPath = "\\DATA\\";
    m.block.databaseName = "CUSTOMER";
    m.block.programDrive = "P:";
    m.block.programPath = "\\";
  }
  std::string currentDir(char drive) {
    int error = 0;
    return currentDirectory(m.drives, drive, error).value_or("?");
  }
};

TEST_F(StartupTest, UseDataDirectoryPathRules) {
  struct Case {
    std::string dataPath;
    std::string current;
  };
  const std::vector<Case> cases = {
      {"\\", "\\"},            // a lone backslash is used as it is
      {"\\DATA\\", "\\DATA"},  // a longer path loses its trailing backslash
      {"DATA\\", "\\DATA"},    // and gets a leading one
      {"data", "\\DATA"},
  };
  for (const Case& c : cases) {
    changeDirectory(m.drives, "C:\\");
    m.block.dataPath = c.dataPath;
    useDataDirectory(m);
    EXPECT_EQ(currentDir('C'), c.current) << c.dataPath;
  }
  // An empty path changes nothing.
  changeDirectory(m.drives, "C:\\DATA");
  m.block.dataPath = "";
  useDataDirectory(m);
  EXPECT_EQ(currentDir('C'), "\\DATA");
}

TEST_F(StartupTest, FailedDirectoryChangesRaisePathErrors) {
  std::filesystem::create_directories(t.dir / "p/Q7");
  m.block.programPath = "\\Q7\\";
  m.block.dataPath = "\\MISSING\\";
  try {
    useDataDirectory(m);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, 75);
  }
  EXPECT_EQ(currentDir('P'), "\\Q7");  // the program directory was made current first

  m.block.programPath = "\\GONE\\";
  EXPECT_THROW(useProgramDirectory(m), Failure);
  m.block.programDrive = "Q:";  // an unmapped drive
  m.block.programPath = "\\";
  EXPECT_THROW(useProgramDirectory(m), Failure);
}

TEST_F(StartupTest, ReturnToMainMenuShowsTheLoadingScreen) {
  std::filesystem::create_directories(t.dir / "p/Q7");
  m.block.programPath = "\\Q7\\";
  m.block.lowestFreeMemory = 0;
  EXPECT_THROW(returnToMainMenu(m), LeaveModule);
  EXPECT_EQ(trimRight(t.row(1)), std::string(23, ' ') + "L o a d i n g   M a i n   M e n u");
  EXPECT_EQ(t.row(6).substr(0, 12), "Please Wait ");
  EXPECT_EQ(t.row(23), std::string(80, static_cast<char>(196)));
  EXPECT_FALSE(t.console->screen.cursorVisible);
  EXPECT_EQ(currentDir('P'), "\\Q7");
  EXPECT_GT(m.block.lowestFreeMemory, 0);
}

// A starter that records the program it was asked to start and the screen at that moment,
// and succeeds (throws Started) at the given attempt.
struct Started {};
struct FakeStarter {
  TestModule* t;
  int succeedAt;
  std::vector<std::string> programs;
  std::vector<std::string> row6;
  void operator()(const std::string& program) {
    programs.push_back(program);
    row6.push_back(trimRight(t->row(6)));
    if (static_cast<int>(programs.size()) == succeedAt) throw Started{};
  }
};

TEST_F(StartupTest, StartMainMenuRetriesBehindTheDiskPrompt) {
  FakeStarter starter{&t, 3, {}, {}};
  t.type("x{Enter}{Esc}");  // x is ignored at the prompt
  EXPECT_THROW(startMainMenu(m, "/bin/q7", std::ref(starter)), Started);
  EXPECT_EQ(starter.programs, (std::vector<std::string>(3, "/bin/q7")));
  EXPECT_EQ(starter.row6[1], "Please put PROGRAM DISK #1 in drive P:");
  EXPECT_EQ(t.attr(6, 1), attrOf(m.block.palette.error));
  EXPECT_EQ(t.row(8).substr(0, 23), "Press Enter to Continue");
  EXPECT_EQ(trimRight(t.row(1)), std::string(34, ' ') + "N o t i c e");
  EXPECT_EQ(t.sounds(), (std::vector<Tone>{Tone::beep, Tone::beep}));
}

TEST_F(StartupTest, StartMainMenuTriesTheMenuDriveOnce) {
  t.mapDrive('M', "m");
  t.dir.write("m/q7", "");
  m.block.menuDrive = "M";
  // The menu drive fails, the program directory is tried next without a prompt between.
  FakeStarter starter{&t, 3, {}, {}};
  t.type("{Enter}");
  EXPECT_THROW(startMainMenu(m, "/bin/q7", std::ref(starter)), Started);
  ASSERT_EQ(starter.programs.size(), 3u);
  EXPECT_EQ(starter.programs[0], (t.dir / "m/q7").string());
  EXPECT_EQ(starter.programs[1], "/bin/q7");
  EXPECT_EQ(starter.programs[2], "/bin/q7");  // after the prompt: no second menu-drive try
  EXPECT_EQ(starter.row6[1], "");
  EXPECT_TRUE(m.menuAttemptMade);
}

TEST_F(StartupTest, AbortAtTheDiskPromptLoadsTheMainMenu) {
  FakeStarter starter{&t, 2, {}, {}};
  t.type("{Abort}");
  bool cleaned = false;
  m.abortCleanup = [&] { cleaned = true; };
  EXPECT_THROW(startMainMenu(m, "/bin/q7", std::ref(starter)), Started);
  EXPECT_EQ(starter.row6[1], "Please Wait");
  EXPECT_TRUE(cleaned);
}

TEST_F(StartupTest, WriteConfigurationKeepsOtherBytes) {
  m.block.helpLine = 1;
  m.block.printerLetter = 'A';
  m.block.snowCheck = 0;
  // A new file: the record, NUL beyond the fields.
  writeConfiguration(m);
  std::string bytes = t.dir.read("p/Q7.CFG");
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 2), "C:");
  EXPECT_EQ(bytes.substr(2, 64), "\\DATA\\" + std::string(58, ' '));
  EXPECT_EQ(bytes.substr(66, 8), "CUSTOMER");
  EXPECT_EQ(bytes.substr(74, 5), std::string("\x01\x00"
                                             "A\x00\x00",
                                             5));
  EXPECT_EQ(bytes.substr(79), std::string(177, '\0'));

  // An existing file: bytes 79 on (and beyond the record) stay.
  std::string old(300, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
  t.dir.write("p/Q7.CFG", old);
  m.block.databaseName = "ORDERS";
  writeConfiguration(m);
  bytes = t.dir.read("p/Q7.CFG");
  ASSERT_EQ(bytes.size(), 300u);
  EXPECT_EQ(bytes.substr(66, 8), "ORDERS  ");
  EXPECT_EQ(bytes.substr(79), old.substr(79));
}

TEST_F(StartupTest, UpdateReferenceKeepsOtherBytes) {
  m.block.indexNames[1] = "BYNAME";
  m.block.indexFlags[1] = 4;
  m.block.indexNames[2] = "BYZIP";
  m.block.indexFlags[2] = 8;
  m.block.primaryIndex = 2;
  std::string old(256, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(255 - i);
  t.dir.write("c/DATA/CUSTOMER.DRF", old);
  updateReference(m);
  const std::string bytes = t.dir.read("c/DATA/CUSTOMER.DRF");
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 16), old.substr(0, 16));
  EXPECT_EQ(bytes.substr(16, 40), "BYNAME  BYZIP   " + std::string(24, ' '));
  EXPECT_EQ(bytes.substr(56, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(bytes.substr(58, 31), old.substr(58, 31));
  EXPECT_EQ(bytes.substr(89, 10), std::string("\x04\x00\x08\x00\x00\x00\x00\x00\x00\x00", 10));
  EXPECT_EQ(bytes.substr(99), old.substr(99));

  // A missing reference file is created, NUL outside the index fields.
  std::filesystem::remove(t.dir / "c/DATA/CUSTOMER.DRF");
  updateReference(m);
  const std::string fresh = t.dir.read("c/DATA/CUSTOMER.DRF");
  ASSERT_EQ(fresh.size(), 256u);
  EXPECT_EQ(fresh.substr(0, 16), std::string(16, '\0'));
  EXPECT_EQ(fresh.substr(16, 8), "BYNAME  ");
  EXPECT_EQ(fresh.substr(99), std::string(157, '\0'));
}

TEST_F(StartupTest, SettingsFileFailuresReachTheTrap) {
  m.block.dataDrive = "Q:";  // unmapped: no disk
  try {
    updateReference(m);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, 71);
  }
  // A read-only reference file.
  t.dir.write("c/DATA/CUSTOMER.DRF", std::string(256, 'x'));
  std::filesystem::permissions(t.dir / "c/DATA/CUSTOMER.DRF", std::filesystem::perms::owner_read);
  m.block.dataDrive = "C:";
  if (::geteuid() != 0) {
    EXPECT_THROW(updateReference(m), Failure);
  }
}

}  // namespace
}  // namespace q7
