// Whole form runs where printing must not harm or lose anything: a listing file named like
// one of the session's own files, print commands that do not take the whole job or hang,
// and failing writes to a listing file and to a printer that appends to a file.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "forms/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

const char* kFields = "CUSTNO N 5, NAME C 24, NOTES M";
const char* kRows =
    "CUSTNO,NAME,NOTES\n"
    "1001,Margaret Ashby,Prefers delivery on Mondays.\n"
    "1002,David Brennan,\n"
    "1003,Lucia Castellano,Large orders every spring.\n";

bool anyShows(const std::vector<std::string>& dumps, const std::string& text) {
  for (const std::string& dump : dumps)
    if (dump.find(text) != std::string::npos) return true;
  return false;
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A form of two rows that prints the record number above each record.
FormFile numberedForm() {
  FormFile f;
  f.texts = {{1, 1, 1, "No."}, {1, 2, 1, "Name:"}};
  f.fields = {{1, 1, 5, 1, 5, 5, 0, 0, "", "CUSTNO"}, {1, 2, 7, 2, 24, 24, 0, 0, "", "NAME"}};
  f.printRecordNumber = 1;
  return f;
}

struct PrintSafety : ::testing::Test {
  Session s;
  void SetUp() override {
    s.create(kFields, kRows);
    Driver driver;
    driver.init = "27,64";
    driver.reset = "27,69";
    driver.ejectType = 1;
    s.printer('A', driver);
    s.form('A', numberedForm());
  }
  // The listing of a run without faults, as the printer receives it too.
  std::string cleanListing() {
    EXPECT_EQ(s.run("A{F10}F{F10}"), 0);
    const std::string listing = s.listing();
    fs::remove(s.path("Q7.LST"));
    return listing;
  }
  void printers(const std::string& line) const { s.write("home/printers", "PRN = " + line + "\n"); }
};

TEST_F(PrintSafety, AListingNamedLikeOneOfTheSessionsOwnFilesIsRefused) {
  s.index("UPPER(NAME)", "BYNAME");
  fs::create_hard_link(s.path("CUSTOMER.DBF"), s.path("ALIAS.LST"));
  const std::string table = s.read("CUSTOMER.DBF");
  const std::string memo = s.read("CUSTOMER.DBT");
  const std::string index = s.read("BYNAME.NDX");
  const std::string config = s.read("home/Q7.CFG");
  struct Case {
    const char* fileKeys;  // the keys on the Output Drive / Filename screen
    const char* message;
  } cases[] = {
      {"{Up}CUSTOMER.DBF", "CUSTOMER.DBF is one of the database's own files: choose another name"},
      {"{Up}customer.dbt", "CUSTOMER.DBT is one of the database's own files: choose another name"},
      {"{Up}BYNAME.NDX", "BYNAME.NDX is one of the database's own files: choose another name"},
      {"{Up}CUSTOMER.RUL", "CUSTOMER.RUL is one of the database's own files: choose another name"},
      {"{Up}CUSTOMER.DRF", "CUSTOMER.DRF is one of the database's own files: choose another name"},
      {"{Up}ALIAS", "ALIAS.LST is one of the database's own files: choose another name"},
      {"{Up}CUSTOMER.IFA", "CUSTOMER.IFA is the file being printed: choose another name"},
      {"P{Enter}{Enter}Q7.CFG", "Q7.CFG is the program's configuration file: choose another name"},
  };
  for (const Case& c : cases) {
    // F10 on the name, then Y (to an overwrite question that must not come) and Enter; the
    // name is edited again, and Esc leaves for the destination menu, the range, the picker.
    ASSERT_EQ(s.run(std::string("A{F10}F") + c.fileKeys + "{F10}Y{Enter}{Esc}{Esc}{Esc}{Esc}"), 0)
        << c.fileKeys << s.last.errors;
    const std::vector<std::string> dumps = s.dumps();
    EXPECT_TRUE(anyShows(dumps, c.message)) << c.fileKeys;
    EXPECT_FALSE(anyShows(dumps, "Overwrite existing file?")) << c.fileKeys;
    EXPECT_FALSE(anyShows(dumps, "P r i n t i n g    F o r m")) << c.fileKeys;
  }
  EXPECT_EQ(s.read("CUSTOMER.DBF"), table);
  EXPECT_EQ(s.read("CUSTOMER.DBT"), memo);
  EXPECT_EQ(s.read("BYNAME.NDX"), index);
  EXPECT_EQ(s.read("home/Q7.CFG").substr(0, 66), config.substr(0, 66));
  EXPECT_FALSE(fs::exists(s.path("CUSTOMER.RUL")));
  s.suite.q7db({"check", s.path("BYNAME.NDX"), s.path("CUSTOMER.DBF")});
  // Another name prints.
  ASSERT_EQ(s.run("A{F10}F{Up}OTHER{F10}"), 0);
  EXPECT_NE(s.read("OTHER.LST").find("Record Number : 3 "), std::string::npos);
}

TEST_F(PrintSafety, ACommandThatDoesNotTakeTheWholeJobIsADeviceError) {
  for (const char* command : {"head -c 100", "true", "sh -c 'head -c 10 >/dev/null; exit 0'"}) {
    printers(std::string("command ") + command);
    // Printer, Printer Setup F10; Exit at the prompt.
    ASSERT_EQ(s.run("A{F10}P{F10}E"), 0) << command << s.last.errors;
    const std::vector<std::string> dumps = s.dumps();
    EXPECT_TRUE(anyShows(dumps, "Print device ERROR.")) << command;
    EXPECT_FALSE(anyShows(dumps, "E n d   o f   S e s s i o n")) << command;
    EXPECT_NE(dumps.back().find("L o a d i n g   M a i n   M e n u"), std::string::npos) << command;
  }
  // A command that reads it all prints.
  const std::string listing = cleanListing();
  printers("command sh -c 'cat > " + s.path("printed.txt") + "'");
  ASSERT_EQ(s.run("A{F10}P{F10}{F10}"), 0);
  EXPECT_FALSE(anyShows(s.dumps(), "Print device ERROR."));
  EXPECT_TRUE(anyShows(s.dumps(), "E n d   o f   S e s s i o n"));
  EXPECT_EQ(s.read("printed.txt"), listing);
}

TEST_F(PrintSafety, AHangingCommandIsEndedWithWhatItStartedOnExit) {
  // The command reads nothing: after 30 seconds without progress the prompt comes.
  printers("command sh -c 'echo $$ > " + s.path("shell.pid") + "; sleep 1000 & echo $! > " +
           s.path("sleep.pid") + "; wait'");
  s.suite.limit = std::chrono::seconds(150);
  ASSERT_EQ(s.run("A{F10}P{F10}E"), 0) << s.last.errors;
  EXPECT_TRUE(anyShows(s.dumps(), "Print device ERROR."));
  const pid_t shell = std::stoi(s.read("shell.pid"));
  const pid_t sleeper = std::stoi(s.read("sleep.pid"));
  // Once ended, the orphans are reaped by whoever adopted them.
  for (int i = 0; i < 100 && !(processGone(shell) && processGone(sleeper)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool gone = processGone(shell) && processGone(sleeper);
  ::kill(sleeper, SIGKILL);
  ::kill(shell, SIGKILL);
  EXPECT_TRUE(gone);
}

TEST_F(PrintSafety, TheRecordNumberLineIsRetriedLikeEveryOtherLine) {
  const std::string listing = cleanListing();
  ASSERT_NE(listing.find("Record Number : 1 "), std::string::npos);
  // The listing's second write, the first after the start-up codes, which carries the first
  // Record Number line, fails after five bytes reached the disk; Retry.
  s.suite.environment = {"Q7_FAULTS=write:2:EIO:5@Q7.LST"};
  EXPECT_EQ(s.run("A{F10}F{F10}R"), 0) << s.last.errors;
  EXPECT_TRUE(anyShows(s.dumps(), "Print device ERROR."));
  EXPECT_FALSE(anyShows(s.dumps(), "Disk media error"));
  EXPECT_EQ(s.listing(), listing);
}

TEST_F(PrintSafety, AFailedJobToAnAppendingPrinterFileIsCutBackToWhereItBegan) {
  const std::string job = cleanListing();
  const std::string earlier = "an earlier job\r\n";
  printers("file " + s.path("printed.txt"));
  struct Case {
    const char* fault;
    const char* keys;  // after the Printer Setup screen
    bool printed;
  } cases[] = {
      {"write:1:EIO:7", "R{F10}", true},       // Retry sends the whole job again, once
      {"write:1:EIO:7", "E", false},           // Exit leaves nothing of the job
      {"write:1:ENOSPC:7", "{Enter}", false},  // a full disk: the error trap, nothing kept
  };
  for (const Case& c : cases) {
    s.write("printed.txt", earlier);
    s.suite.environment = {std::string("Q7_FAULTS=") + c.fault + "@printed.txt"};
    s.run(std::string("A{F10}P{F10}") + c.keys);
    EXPECT_EQ(s.read("printed.txt"), earlier + (c.printed ? job : "")) << c.fault << " " << c.keys;
  }
  // The next run prints the job once after what was there.
  s.suite.environment.clear();
  ASSERT_EQ(s.run("A{F10}P{F10}{F10}"), 0);
  EXPECT_EQ(s.read("printed.txt"), earlier + job);
}

}  // namespace
}  // namespace q7::test
