// Whole sessions: q7 starts the calculation module on a small database, a key script drives
// it, and the data file is read back with Perl XBase and every index checked with q7db.
#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "flow.h"
#include "support/tmux.h"

extern char** environ;

namespace q7::test {
namespace {

const char* kFields = "NAME C 10, PRICE N 8 2, QTY N 5, SINCE D";
const char* kRows =
    "NAME,PRICE,QTY,SINCE\n"
    "bolt,1.50,10,19860704\n"
    "nut,0.25,100,19900101\n"
    "washer,0.10,50,\n"
    "gear,12.00,3,19991231\n"
    "axle,2.00,7,20000101\n"
    "bolt,0.75,20,19860705\n";

struct FlowTest : ::testing::Test {
  Flow flow;
  void SetUp() override {
    flow.create(kFields, kRows);
    flow.index("PRICE", "PRICE");
    flow.index("NAME", "NAME");
    flow.listIndexes({"PRICE", "NAME"});
  }
};

TEST_F(FlowTest, CalculationInRecordOrderNotDeleted) {
  flow.markDeleted(2);
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Enter}PRICE*1.1{F10}N{Enter}{F10}{Esc}"), 0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|1.65|10|19860704",
                                "1|nut|0.25|100|19900101",
                                "0|washer|0.11|50|",
                                "0|gear|13.2|3|19991231",
                                "0|axle|2.2|7|20000101",
                                "0|bolt|0.83|20|19860705",
                            }));
  EXPECT_TRUE(flow.indexChecks("PRICE"));
  EXPECT_TRUE(flow.indexChecks("NAME"));
  const std::string range = flow.dumpWith("R a n g e");
  EXPECT_NE(range.find("F i e l d   C a l c u l a t i o n s :   R a n g e"), std::string::npos);
  EXPECT_NE(range.find("Mode :  All, Not deleted, Deleted  : N"), std::string::npos);
  EXPECT_NE(range.find("Ending record number   : 6"), std::string::npos);
}

TEST_F(FlowTest, CalculationInIndexOrderReversed) {
  // Index NAME: axle 5, bolt 1, bolt 6, gear 4, nut 2, washer 3. Reversed from nut down to
  // bolt: nut, gear and both bolts.
  ASSERT_EQ(flow.run("calc",
                     "{Enter}{Down}{Down}{Enter}QTY+1{F10}{F9}C{Enter}R{Enter}{Enter}nut{Enter}"
                     "bolt{F10}{Esc}"),
            0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|1.5|11|19860704",
                                "0|nut|0.25|101|19900101",
                                "0|washer|0.1|50|",
                                "0|gear|12|4|19991231",
                                "0|axle|2|7|20000101",
                                "0|bolt|0.75|21|19860705",
                            }));
  const std::string range = flow.dumpWith("Ending value   : bolt");
  EXPECT_NE(range.find("Primary Index : NAME"), std::string::npos);
  EXPECT_NE(range.find("Direction :  Forward, Reverse      : R"), std::string::npos);
  EXPECT_NE(range.find("Starting value : nut"), std::string::npos);
  EXPECT_TRUE(flow.indexChecks("NAME"));
}

TEST_F(FlowTest, CalculationOfTheKeyInItsOwnIndexOrder) {
  // PRICE*10 in PRICE order: every record moves further on in the index as it is written,
  // and each is still calculated once.
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Enter}PRICE*10{F10}{F9}B{F10}{Esc}"), 0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|15|10|19860704",
                                "0|nut|2.5|100|19900101",
                                "0|washer|1|50|",
                                "0|gear|120|3|19991231",
                                "0|axle|20|7|20000101",
                                "0|bolt|7.5|20|19860705",
                            }));
  EXPECT_TRUE(flow.indexChecks("PRICE"));
}

TEST_F(FlowTest, CalculationOverTheSearchListInReverse) {
  // The list names records 4, 1 and 6; the main menu offers it because the file is there.
  const unsigned char list[] = {3, 0, 4, 0, 1, 0, 6, 0};
  std::FILE* file = std::fopen(flow.path("PARTS.SLT").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(list, 1, sizeof list, file);
  std::fclose(file);
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Down}{Enter}QTY+1{F10}{F9}D{Down}R{Enter}{F10}{Esc}"),
            0);
  EXPECT_EQ(flow.records(), (std::vector<std::string>{
                                "0|bolt|1.5|11|19860704",
                                "0|nut|0.25|100|19900101",
                                "0|washer|0.1|50|",
                                "0|gear|12|4|19991231",
                                "0|axle|2|7|20000101",
                                "0|bolt|0.75|21|19860705",
                            }));
  const std::string range = flow.dumpWith("Primary Index : Search List");
  EXPECT_EQ(range.find("Starting"), std::string::npos) << range;
}

TEST_F(FlowTest, DatesOutsideTheYearsOneToNineThousandAreNotWritten) {
  // SINCE is the fourth field; washer's is blank, and a blank date plus days is no date
  // "YYYYMMDD" can hold, nor is a day past 31 December 9999. Those records keep their
  // dates and every other record is written (the message the run shows is checked where the
  // run's screen can be read, in calc_test).
  struct Case {
    const char* equation;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"SINCE+30",
       {"0|bolt|1.5|10|19860803", "0|nut|0.25|100|19900131", "0|washer|0.1|50|",
        "0|gear|12|3|20000130", "0|axle|2|7|20000131", "0|bolt|0.75|20|19860804"}},
      {"CTOD('12/31/9999')+IIF(NAME='nut',1,0)",
       {"0|bolt|1.5|10|99991231", "0|nut|0.25|100|19900101", "0|washer|0.1|50|99991231",
        "0|gear|12|3|99991231", "0|axle|2|7|99991231", "0|bolt|0.75|20|99991231"}},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(flow.run("calc", std::string("{Enter}{Down}{Down}{Down}{Enter}") + c.equation +
                                   "{F10}{F10}{Esc}"),
              0)
        << c.equation;
    EXPECT_EQ(flow.records(), c.records) << c.equation;
    EXPECT_TRUE(flow.indexChecks("PRICE"));
  }
}

TEST_F(FlowTest, AnEntryThatGoesOnAfterAnErrorOrAPickerKeepsItsText) {
  // Each script leaves the cursor at the start of the text, restarts the entry (a parse
  // error, a picker left with Esc, Up, Tab after a name that is no field's) and types: the
  // typed text goes in front of what was there, so every run doubles PRICE.
  const char* scripts[] = {
      "{Enter}{Down}{Enter}RICE*2{Home}{F10}P{F10}{F10}{Esc}",
      "{Enter}{Down}{Enter}*2{Home}{F2}{Esc}PRICE{F10}{F10}{Esc}",
      "{Enter}{Down}{Enter}*2{Home}{F1}{Esc}PRICE{F10}{F10}{Esc}",
      "{Enter}{Down}{Enter}*2{Home}{Up}PRICE{F10}{F10}{Esc}",
      "{Enter}RICE{Home}{Tab}P{Enter}PRICE*2{F10}{F10}{Esc}",
  };
  for (const char* keys : scripts) {
    SetUp();
    EXPECT_EQ(flow.run("calc", keys), 0) << keys;
    EXPECT_EQ(flow.records().front(), "0|bolt|3|10|19860704") << keys << "\n" << flow.screens();
  }
}

TEST_F(FlowTest, AStatisticsSlotThatStaysCurrentGoesOnWithItsText) {
  ASSERT_EQ(flow.run("stats", "PRICE{Enter}QTY{Enter}SINCE{Enter}NAME{Home}{Enter}X{Esc}"), 0);
  EXPECT_NE(flow.screens().find("Field 4: XNAME_____"), std::string::npos);
}

TEST_F(FlowTest, CaseConversion) {
  Flow& f = flow;
  f.create("NAME C 24, CITY C 12, QTY N 3",
           "NAME,CITY,QTY\nrock'n roll semi-final,  big red,1\nBLUE-GREEN PAINT,PORTLAND,2\n,x,3\n"
           "JOSÉ MÜLLER,élise,4\n");
  f.listIndexes({});
  // Z (lower, then each word) on both character fields: F3 marks them all.
  ASSERT_EQ(f.run("calc", "CZ{F3}{F10}{F10}{Esc}"), 0);
  EXPECT_EQ(f.records(),
            (std::vector<std::string>{
                "0|Rock'n Roll Semi-Final|Big Red|1", "0|Blue-Green Paint|Portland|2", "0||X|3",
                "0|Jos\x82 M\x81ller|\x90lise|4",  // accented letters in CP437, as stored
            }));
  const std::string menu = f.dumpWith("C h a r a c t e r   C a s e");
  EXPECT_NE(menu.find("Z Lower & Word"), std::string::npos);
  const std::string fields = f.dumpWith("Select field :");
  EXPECT_NE(fields.find("F3All Character Fields   F10Continue"), std::string::npos);
}

TEST_F(FlowTest, StatisticsOnNumberTextAndDateFields) {
  ASSERT_EQ(flow.run("stats", "PRICE{Enter}QTY{Enter}SINCE{Enter}NAME{F10}{F10}{Enter}"), 0);
  const std::string result = flow.dumpWith("RECORD COUNT :");
  const char* lines[] = {
      "RECORD COUNT :6",
      "PRICE",
      "LOWEST : 0.10                     SUM : 16.60",
      "HIGHEST: 12.00                    AVG.: 2.77",
      "QTY",
      "LOWEST : 3                        SUM : 190",
      "HIGHEST: 100                      AVG.: 32",
      "SINCE",
      "LOWEST :           ",
      "HIGHEST: 01/01/2000",
      "NAME",
      "LOWEST : axle",
      "HIGHEST: washer",
      "Press Enter to Continue",
  };
  for (const char* line : lines)
    EXPECT_NE(result.find(line), std::string::npos) << line << "\n" << result;
  EXPECT_NE(flow.dumpWith("Field 4: NAME").find("S t a t i s t i c s"), std::string::npos);
}

TEST(StatisticsFlow, LongTextsStayInTheirRowsAndLeftSlotsLoseTheEntryMarks) {
  Flow flow;
  flow.create("LONGTEXT C 254, QTY N 5, NAME C 10", "LONGTEXT,QTY,NAME\n" + std::string(200, 'A') +
                                                        std::string(54, 'z') + ",1,alpha\n" +
                                                        std::string(254, 'B') + ",2,beta\n");
  flow.listIndexes({});
  ASSERT_EQ(flow.run("stats", "LONGTEXT{Enter}QTY{Enter}{Up}{Up}{Down}{Down}NAME{F10}{F10}{Enter}"),
            0);

  // The result: each text cut at column 80, the next slot in its own rows.
  auto row = [](std::string text, int column = 0, const std::string& more = "") {
    if (column > 0) text.resize(static_cast<std::size_t>(column - 1), ' ');
    text += more;
    text.resize(80, ' ');
    return text + "\n";
  };
  const std::string expected = row("LONGTEXT") + row("LOWEST : " + std::string(71, 'A')) +
                               row("HIGHEST: " + std::string(71, 'B')) + row("") + row("QTY") +
                               row("LOWEST : 1", 35, "SUM : 3") + row("HIGHEST: 2", 35, "AVG.: 2") +
                               row("") + row("NAME") + row("LOWEST : alpha");
  EXPECT_NE(flow.dumpWith("RECORD COUNT :").find(expected), std::string::npos)
      << flow.dumpWith("RECORD COUNT :");

  // Left with Up or Down (or Enter), a slot shows its name alone: in every screen of the
  // setup only the slot being edited shows the entry's underscores.
  const std::string screens = flow.screens();
  const std::string rule(80, '-');
  int setupScreens = 0;
  for (std::size_t at = 0; (at = screens.find("Enter the fieldname", at)) != std::string::npos;
       ++at) {
    const std::size_t start = screens.rfind(rule, at);
    const std::string dump = screens.substr(start == std::string::npos ? 0 : start, at - start);
    int marked = 0;
    for (const char* label : {"Field 1: ", "Field 2: ", "Field 3: ", "Field 4: "}) {
      const std::size_t line = dump.find(label);
      marked += line != std::string::npos && dump.substr(line, 80).find('_') != std::string::npos;
    }
    EXPECT_LE(marked, 1) << dump;
    ++setupScreens;
  }
  EXPECT_EQ(setupScreens, 22);
}

// q7 started headless on the flow's database, its keys typed into a pipe that stays open, so
// that the session goes on waiting for more.
// The screens a background session has written so far.
std::string sessionScreens(const Flow& flow) {
  std::ifstream in(flow.path("screens.txt"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BackgroundSession {
  pid_t pid = -1;
  int keys = -1;
  BackgroundSession(const Flow& flow, const std::string& module) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    keys = pipeFds[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, flow.suite.root.c_str());
    const std::string program = std::string(Q7_BIN_DIR) + "/q7";
    const std::string home = "HOME=" + flow.suite.root.string();
    const std::string tmp = "TMPDIR=" + flow.suite.root.string();
    const std::string dbf = flow.database + ".DBF";
    const char* argv[] = {program.c_str(), "--headless",   "--screens", "screens.txt",
                          "--module",      module.c_str(), dbf.c_str(), nullptr};
    const char* envp[] = {home.c_str(), tmp.c_str(), "Q7_NOW=20240615120000", nullptr};
    posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv),
                const_cast<char**>(envp));
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
  }
  ~BackgroundSession() {
    if (keys >= 0) ::close(keys);
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  void type(const std::string& text) const {
    [[maybe_unused]] auto n = ::write(keys, text.data(), text.size());
  }
  // The wait status once the program has ended.
  int ended() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

TEST(HeadlessStop, SigtermDuringARunWritesTheIndexesBackFirst) {
  // A run over 65,535 records is long enough to be caught in the middle: from the first
  // record it changes until its indexes are written back, the marker stands beside each.
  Flow flow;
  std::string csv = "NAME,PRICE\n";
  for (int i = 0; i < 65535; ++i)
    csv += "n" + std::to_string(i % 1000) + "," + std::to_string(i % 5000) + ".25\n";
  flow.create("NAME C 10, PRICE N 8 2", csv);
  flow.index("PRICE", "PRICE");
  flow.index("NAME", "NAME");
  flow.listIndexes({"PRICE", "NAME"});
  BackgroundSession session(flow, "calc");
  ASSERT_GT(session.pid, 0);
  session.type("{Enter}{Down}{Enter}PRICE*1.1{F10}{F10}");
  const std::filesystem::path marker = flow.path("PRICE.NDX.q7w");
  ASSERT_TRUE(
      waitUntil([&] { return std::filesystem::exists(marker); }, std::chrono::milliseconds(1)));
  ASSERT_EQ(::kill(session.pid, SIGTERM), 0);
  const int status = session.ended();
  // Ended by the signal, as a terminal session is, after writing back what it held.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists(flow.path("NAME.NDX.q7w")));
  EXPECT_TRUE(flow.indexChecks("PRICE"));
  EXPECT_TRUE(flow.indexChecks("NAME"));
  // The hand-over directory went with the session, and the last dump was written.
  for (const auto& entry : std::filesystem::directory_iterator(flow.suite.root))
    EXPECT_NE(entry.path().filename().string().rfind("q7-session-", 0), 0u) << entry.path();
  EXPECT_NE(sessionScreens(flow).find("PRICE = PRICE*1.1"), std::string::npos);
}

TEST(HeadlessStop, SigtermWhileWaitingForKeysOnStandardInputEndsTheSession) {
  Flow flow;
  flow.create(kFields, kRows);
  flow.listIndexes({});
  BackgroundSession session(flow, "calc");
  ASSERT_GT(session.pid, 0);
  session.type("{Enter}");
  ASSERT_TRUE(waitUntil([&] {
    return sessionScreens(flow).find("F i e l d   S e l e c t i o n   M e n u") !=
           std::string::npos;
  }));
  ASSERT_EQ(::kill(session.pid, SIGTERM), 0);
  const int status = session.ended();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  for (const auto& entry : std::filesystem::directory_iterator(flow.suite.root))
    EXPECT_NE(entry.path().filename().string().rfind("q7-session-", 0), 0u) << entry.path();
  // The database is free for the next session.
  EXPECT_EQ(flow.run("calc", "{Esc}"), 0);
}

}  // namespace
}  // namespace q7::test
