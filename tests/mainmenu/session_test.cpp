// What a session keeps outside the database: its private hand-over directory, and the
// database's place in Q7.CFG for the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "frame/config_records.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

// q7 headless on a database of the directory, its keys read from a pipe that stays open, so
// that the session goes on waiting at the main menu.
struct WaitingSession {
  pid_t pid = -1;
  int keys = -1;
  WaitingSession(const SuiteDir& dir, const std::string& database) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::setenv("Q7_HOME", dir.home.c_str(), 1);
      ::setenv("TMPDIR", (dir.root / "tmp").c_str(), 1);
      if (::chdir(dir.root.c_str()) != 0) ::_exit(126);
      ::dup2(fds[0], 0);
      ::close(fds[0]);
      ::close(fds[1]);
      const std::string q7 = std::string(Q7_BIN_DIR) + "/q7";
      ::execl(q7.c_str(), q7.c_str(), "--headless", database.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(fds[0]);
    keys = fds[1];
  }
  ~WaitingSession() {
    if (keys >= 0) ::close(keys);  // the script ends: the session ends with status 3
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
  void kill() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

std::vector<std::string> sessionDirs(const SuiteDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.root / "tmp")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("q7-session-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until the session directories are one, not named `other`; false after half a minute.
bool waitForOneSession(const SuiteDir& dir, const std::string& other = "") {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const std::vector<std::string> names = sessionDirs(dir);
    if (names.size() == 1 && names.front() != other) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(Session, TheNextStartRemovesTheDirectoriesOfKilledSessions) {
  SuiteDir dir;
  dir.makeSample();
  dir.makeSample(".", "OTHER");
  WaitingSession killed(dir, "CUSTOMER.DBF");
  ASSERT_TRUE(waitForOneSession(dir));
  const std::string killedDir = sessionDirs(dir).front();
  EXPECT_TRUE(killedDir.starts_with("q7-session-" + std::to_string(killed.pid) + "-")) << killedDir;
  killed.kill();
  ASSERT_EQ(sessionDirs(dir), std::vector<std::string>{killedDir});  // left behind

  // The next session removes it as it starts.
  WaitingSession running(dir, "OTHER.DBF");
  ASSERT_TRUE(waitForOneSession(dir, killedDir)) << sessionDirs(dir).size();
  const std::vector<std::string> runningDir = sessionDirs(dir);
  EXPECT_TRUE(runningDir.front().starts_with("q7-session-" + std::to_string(running.pid) + "-"));

  // A session still running keeps its directory when another starts.
  const RunResult next = dir.run("q7", {"CUSTOMER.DBF"}, "{Esc}");
  ASSERT_EQ(next.status, 0) << next.errors;
  EXPECT_EQ(sessionDirs(dir), runningDir);
}

TEST(Session, ADataPathQ7CfgCannotHoldIsRefusedAtTheStart) {
  // Seven directories of 8 characters are a data path of 64 characters with its backslashes:
  // the most Q7.CFG holds. One more directory, even of one letter, is more.
  SuiteDir dir;
  const std::string seven = "ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH";
  dir.makeSample("data/" + seven);
  dir.makeSample("data/" + seven + "/X");
  const std::string drive = "C=" + (dir.root / "data").string();

  // An empty database one directory up: what a path cut short would open.
  const RunResult made = dir.run(
      "q7db",
      {"create",
       (dir.root / "data/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/CUSTOMER.DBF")
           .string(),
       "NAME C 5"},
      nullptr);
  ASSERT_EQ(made.status, 0) << made.errors;

  // 64 characters: kept whole, and the next start without a database opens the same one.
  RunResult r = dir.run("q7", {"--drive", drive, "data/" + seven + "/CUSTOMER.DBF"}, "{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string cfg = dir.read(dir.home / "Q7.CFG");
  EXPECT_EQ(cfg.substr(2, 64),
            "\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\");
  r = dir.run("q7", {"--drive", drive}, "{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(trimmed(r.screens[0][2]), "Database : CUSTOMER   Records : 20");

  // 66 characters: refused with one line, and Q7.CFG keeps the last database.
  r = dir.run("q7", {"--drive", drive, "data/" + seven + "/X/CUSTOMER.DBF"}, "{Esc}");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors,
            "q7: the database's directory C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\"
            "ABCDEFGH\\ABCDEFGH\\X\\ is longer than 64 characters: map a drive nearer to it "
            "(--drive X=DIR)\n");
  EXPECT_EQ(dir.read(dir.home / "Q7.CFG"), cfg);
  // Mapped nearer, the same database is used.
  r = dir.run("q7",
              {"--drive", "C=" + (dir.root / "data" / "ABCDEFGH").string(),
               "data/" + seven + "/X/CUSTOMER.DBF"},
              "{Esc}");
  EXPECT_EQ(r.status, 0) << r.errors;
}

// A name read from Q7.CFG reaches standard error with its control characters escaped, so
// the file cannot send the terminal a sequence of its own.
TEST(Session, ADatabaseNameOfQ7CfgIsWrittenToStandardErrorEscaped) {
  SuiteDir dir;
  std::string record = settingsRecord("");
  putConfiguration(record, {.dataDrive = "C:", .dataPath = "\\", .databaseName = "AB\x1B[2J\x7F"});
  dir.write(dir.home / "Q7.CFG", record);
  const RunResult r = dir.run("q7", {}, "{Esc}");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors,
            "q7: no database given, and the database of Q7.CFG (C:\\AB\\x1B[2J\\x7F.DBF) is not "
            "there\n");
}

}  // namespace
}  // namespace q7::test
