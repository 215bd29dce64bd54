// Host files: sticky failures and their deliberate resumption, the replace routine under every
// injected fault, and the fault switch with its Q7_FAULTS text.
#include "platform/host_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "support/temp_dir.h"

namespace q7::host {
namespace {

namespace fs = std::filesystem;

struct HostFileTest : ::testing::Test {
  test::TempDir dir;
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void TearDown() override { setFaults({}); }
};

Fault diskFull(uint32_t nth, std::size_t keep = 0) {
  return {.op = FaultOp::write, .nth = nth, .error = ENOSPC, .keep = keep};
}

// The three ways of writing: at an offset, at the file position, at the end. A write that
// failed halfway refuses every later write and sync until it is resumed; repeated then, it
// leaves the file as if it had worked the first time.
TEST_F(HostFileTest, FailedWriteIsStickyUntilResumedAndThenRepeatsOnce) {
  struct Case {
    const char* what;
    Access access;
    std::function<int(File&, const std::string&)> write;
  } cases[] = {
      {"at an offset", Access::truncate,
       [](File& f, const std::string& s) {
         return writeAt(f, s == "1234" ? 0 : 4, s.data(), s.size());
       }},
      {"at the position", Access::truncate,
       [](File& f, const std::string& s) { return write(f, s.data(), s.size()); }},
      {"appending", Access::append,
       [](File& f, const std::string& s) { return write(f, s.data(), s.size()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "OUT");
    File f;
    ASSERT_EQ(open(path("OUT"), c.access, f), 0);
    setFaults({diskFull(2, 2)});
    EXPECT_EQ(c.write(f, "1234"), 0);
    EXPECT_EQ(c.write(f, "abcdef"), ENOSPC);  // "ab" reaches the file
    setFaults({});
    EXPECT_TRUE(f.failed());
    EXPECT_EQ(c.write(f, "xyz"), ENOSPC);
    EXPECT_EQ(sync(f), ENOSPC);
    EXPECT_EQ(dir.read("OUT"), "1234ab");
    EXPECT_EQ(resume(f), 0);
    EXPECT_FALSE(f.failed());
    EXPECT_EQ(c.write(f, "abcdef"), 0);
    EXPECT_EQ(sync(f), 0);
    EXPECT_EQ(dir.read("OUT"), "1234abcdef");
  }
}

TEST_F(HostFileTest, FailedSyncIsStickyAndReopeningClearsAFailure) {
  File f;
  ASSERT_EQ(open(path("OUT"), Access::truncate, f), 0);
  setFaults({{.op = FaultOp::fsync, .nth = 1, .error = EIO}});
  ASSERT_EQ(write(f, "data", 4), 0);
  EXPECT_EQ(sync(f), EIO);
  EXPECT_EQ(write(f, "more", 4), EIO);
  EXPECT_EQ(sync(f), EIO);  // refused: the switch saw one sync only
  ASSERT_EQ(open(path("OUT"), Access::update, f), 0);
  EXPECT_FALSE(f.failed());
  EXPECT_EQ(writeAt(f, 4, "more", 4), 0);
  EXPECT_EQ(sync(f), 0);
  EXPECT_EQ(dir.read("OUT"), "datamore");
}

// A failure at any step before the rename leaves the old file whole and no temporary file;
// a failed sync of the directory comes after the rename and is reported with the new file
// in place.
TEST_F(HostFileTest, ReplaceFileLeavesTheOldFileWholeOnEveryFailure) {
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    int error;
    const char* after;
  } cases[] = {
      {"no fault", {}, 0, "new contents"},
      {"temporary file not created",
       {{.op = FaultOp::create, .nth = 1, .error = EACCES}},
       EACCES,
       "old"},
      {"disk full halfway", {diskFull(1, 5)}, ENOSPC, "old"},
      {"file sync fails", {{.op = FaultOp::fsync, .nth = 1, .error = EIO}}, EIO, "old"},
      {"directory sync fails",
       {{.op = FaultOp::fsync, .nth = 2, .error = EIO}},
       EIO,
       "new contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("DATA.NDX", "old");
    ::chmod(path("DATA.NDX").c_str(), 0640);
    dir.write("DATA.NDX.q7new", "left by a killed writer");
    setFaults(c.faults);
    EXPECT_EQ(replaceFile(path("DATA.NDX"), "new contents"), c.error);
    setFaults({});
    EXPECT_EQ(dir.read("DATA.NDX"), c.after);
    EXPECT_FALSE(fs::exists(dir / "DATA.NDX.q7new"));
    struct stat st {};
    ASSERT_EQ(::stat(path("DATA.NDX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // A new file, limited to its owner.
  ASSERT_EQ(replaceFile(path("SESSION"), "block", 0600), 0);
  struct stat st {};
  ASSERT_EQ(::stat(path("SESSION").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  EXPECT_EQ(dir.read("SESSION"), "block");
}

TEST_F(HostFileTest, FaultsCountCallsOnceOrOnward) {
  File f;
  ASSERT_EQ(open(path("OUT"), Access::truncate, f), 0);
  auto results = [&](std::vector<Fault> faults) {
    setFaults(std::move(faults));
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) {
      got.push_back(write(f, "x", 1));
      resume(f);
    }
    return got;
  };
  EXPECT_EQ(results({diskFull(2)}), (std::vector<int>{0, ENOSPC, 0, 0}));
  Fault onward = diskFull(2);
  onward.onward = true;
  EXPECT_EQ(results({onward}), (std::vector<int>{0, ENOSPC, ENOSPC, ENOSPC}));
  // Only opens that may create a file count as creates.
  setFaults({{.op = FaultOp::create, .nth = 1, .error = EMFILE}});
  File other;
  EXPECT_EQ(open(path("OUT"), Access::read, other), 0);
  EXPECT_EQ(open(path("OUT"), Access::openOrCreate, other), EMFILE);
  EXPECT_EQ(open(path("OUT"), Access::append, other), 0);
}

// A rule that names a part of the path sees and counts only calls on such paths; a KILL rule
// ends the process right after the call it picks, which has happened.
TEST_F(HostFileTest, RulesSeeTheirPathsAndKillAfterTheCall) {
  File a, b;
  ASSERT_EQ(open(path("A.DBF"), Access::truncate, a), 0);
  ASSERT_EQ(open(path("B.NDX"), Access::truncate, b), 0);
  setFaults({{.op = FaultOp::write, .nth = 2, .error = ENOSPC, .within = ".NDX"}});
  EXPECT_EQ(write(a, "1", 1), 0);
  EXPECT_EQ(write(b, "1", 1), 0);
  EXPECT_EQ(write(a, "2", 1), 0);
  EXPECT_EQ(write(b, "2", 1), ENOSPC);
  setFaults({});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setFaults({{.op = FaultOp::write, .nth = 1, .kill = true, .within = "A.DBF"}});
    File c;
    open(path("A.DBF"), Access::update, c);
    writeAt(c, 0, "killed", 6);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(dir.read("A.DBF"), "killed");
}

// A file that nobody may write is write-protected for root as well: not opened for writing,
// not emptied, not replaced. A FIFO or a directory is not replaced either.
TEST_F(HostFileTest, WriteProtectedAndOtherFilesAreLeftAlone) {
  dir.write("RO.NDX", "old");
  ASSERT_EQ(::chmod(path("RO.NDX").c_str(), 0444), 0);
  File f;
  for (Access access : {Access::update, Access::openOrCreate, Access::truncate, Access::append})
    EXPECT_EQ(open(path("RO.NDX"), access, f), EACCES);
  EXPECT_EQ(open(path("RO.NDX"), Access::read, f), 0);
  EXPECT_EQ(replaceFile(path("RO.NDX"), "new"), EACCES);
  EXPECT_EQ(dir.read("RO.NDX"), "old");
  ASSERT_EQ(::mkfifo(path("PIPE.NDX").c_str(), 0644), 0);
  EXPECT_EQ(open(path("PIPE.NDX"), Access::read, f), EINVAL);
  EXPECT_EQ(replaceFile(path("PIPE.NDX"), "new"), EINVAL);
  fs::create_directory(dir / "DIR.NDX");
  EXPECT_EQ(replaceFile(path("DIR.NDX"), "new"), EISDIR);
  struct stat st {};
  ASSERT_EQ(::stat(path("PIPE.NDX").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(fs::exists(dir / "PIPE.NDX.q7new"));
}

// No call follows a link at the name it works on. A link where a file is expected fails
// (ELOOP) and stays as it is; a link under the name of a replacement or a marker is removed,
// never written through, and a marker already there is kept as it is.
TEST_F(HostFileTest, LinksAreNeitherFollowedNorWrittenThrough) {
  test::TempDir outside;
  outside.write("PRECIOUS", "outside");
  const fs::path precious = outside / "PRECIOUS";
  dir.write("DATA.NDX", "old");
  fs::create_symlink(precious, dir / "LINK.NDX");
  File f;
  for (Access access : {Access::read, Access::update, Access::truncate})
    EXPECT_EQ(open(path("LINK.NDX"), access, f), ELOOP);
  EXPECT_EQ(replaceFile(path("LINK.NDX"), "new"), ELOOP);
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.NDX"));

  fs::create_symlink(precious, dir / "DATA.NDX.q7new");
  EXPECT_EQ(replaceFile(path("DATA.NDX"), "new"), 0);
  EXPECT_EQ(dir.read("DATA.NDX"), "new");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "DATA.NDX.q7new")));

  fs::create_symlink(precious, dir / "DATA.NDX.q7w");
  EXPECT_EQ(makeMarker(path("DATA.NDX.q7w")), 0);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "DATA.NDX.q7w")));
  dir.write("KEPT.NDX.q7w", "already there");
  EXPECT_EQ(makeMarker(path("KEPT.NDX.q7w")), 0);
  EXPECT_EQ(dir.read("KEPT.NDX.q7w"), "already there");
  EXPECT_EQ(outside.read("PRECIOUS"), "outside");

  // Of the leftovers, only a regular file goes.
  dir.write("DATA.NDX.q7new", "left by a killed writer");
  fs::create_symlink(precious, dir / "LINK.NDX.q7new");
  removeLeftoverReplacement(path("DATA.NDX"));
  removeLeftoverReplacement(path("LINK.NDX"));
  EXPECT_FALSE(fs::exists(dir / "DATA.NDX.q7new"));
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.NDX.q7new"));
  EXPECT_EQ(outside.read("PRECIOUS"), "outside");
}

TEST(FaultText, ParsesRulesAndRefusesAnythingElse) {
  struct Good {
    const char* text;
    std::vector<Fault> faults;
  } good[] = {
      {"", {}},
      {"write:3:ENOSPC", {{FaultOp::write, 3, false, ENOSPC, 0}}},
      {"write:1+:ENOSPC:10", {{FaultOp::write, 1, true, ENOSPC, 10}}},
      {"fsync:1:EIO,create:2:EACCES",
       {{FaultOp::fsync, 1, false, EIO, 0}, {FaultOp::create, 2, false, EACCES, 0}}},
      {"write:2:28", {{FaultOp::write, 2, false, 28, 0}}},
      {"create:1+:EACCES@.NDX", {{FaultOp::create, 1, true, EACCES, 0, false, ".NDX"}}},
      {"write:1:KILL@A:B.DBF", {{FaultOp::write, 1, false, 0, 0, true, "A:B.DBF"}}},
  };
  for (const Good& g : good) {
    std::vector<Fault> faults;
    std::string error;
    ASSERT_TRUE(parseFaults(g.text, faults, error)) << g.text << ": " << error;
    ASSERT_EQ(faults.size(), g.faults.size()) << g.text;
    for (std::size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].op, g.faults[i].op) << g.text;
      EXPECT_EQ(faults[i].nth, g.faults[i].nth) << g.text;
      EXPECT_EQ(faults[i].onward, g.faults[i].onward) << g.text;
      EXPECT_EQ(faults[i].error, g.faults[i].error) << g.text;
      EXPECT_EQ(faults[i].keep, g.faults[i].keep) << g.text;
      EXPECT_EQ(faults[i].kill, g.faults[i].kill) << g.text;
      EXPECT_EQ(faults[i].within, g.faults[i].within) << g.text;
    }
  }
  for (const char* bad :
       {"write", "write:3", "read:1:EIO", "write:0:ENOSPC", "write:x:ENOSPC", "write:+:ENOSPC",
        "write:1:ENOPE", "write:1:0", "fsync:1:EIO:5", "write:1:ENOSPC:-1", "write:1:ENOSPC:5:6",
        "write:1:ENOSPC,", ",write:1:ENOSPC", "write:1:ENOSPC;fsync:1:EIO", "write:1:ENOSPC@",
        "write:1:KILL:5", "write@x:1:EIO"}) {
    std::vector<Fault> faults;
    std::string error;
    EXPECT_FALSE(parseFaults(bad, faults, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST_F(HostFileTest, EnvironmentSetsTheSwitchAndAMalformedValueIsRefused) {
  ::setenv("Q7_FAULTS", "write:2:ENOSPC", 1);
  std::string error;
  EXPECT_TRUE(loadFaultsFromEnvironment(error)) << error;
  File f;
  ASSERT_EQ(open(path("OUT"), Access::truncate, f), 0);
  EXPECT_EQ(write(f, "a", 1), 0);
  EXPECT_EQ(write(f, "b", 1), ENOSPC);
  ::setenv("Q7_FAULTS", "write:two:ENOSPC", 1);
  EXPECT_FALSE(loadFaultsFromEnvironment(error));
  EXPECT_EQ(error.rfind("Q7_FAULTS: ", 0), 0u) << error;
  ::unsetenv("Q7_FAULTS");
  EXPECT_TRUE(loadFaultsFromEnvironment(error));
}

}  // namespace
}  // namespace q7::host
