/*
 * Exercises file access through DOS paths: opening, reading, writing, fixed records, text lines
 * and deleting, with failures expected as DOS error numbers. Each test gets its own temporary
 * directory with c/ mapped as drive C:, and results are often checked on the host side too, past
 * the code under test. Disk errors are produced by planned faults, and missing permissions by
 * running the call in a child process. The last two tests make sure that links cannot take an open
 * or a delete outside the drive, even when they change during the call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/dos_error.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace q7 {

namespace fs = std::filesystem;

namespace {

struct FilesFixture : ::testing::Test {
  test::TempDir dir;
  DriveMap drives;
  void SetUp() override {
    dir.write("c/Data/notes.txt", "one\r\ntwo\nthree");
    std::string error;
    ASSERT_TRUE(drives.mapDrive('C', dir / "c", error)) << error;
  }
  // The planned faults are not tied to one file, so they are cleared here, or they could strike in
  // the next test.
  void TearDown() override { host::setFaults({}); }
};

// Runs body in a child process without root's right to ignore permissions, and returns what
// it returned (the DOS error number).
int asOrdinaryUser(const std::function<int()>& body) {
  // The child gives up its rights for good, which is why this cannot be done in the test process
  // itself. Its result travels as an exit status, which holds 0 to 255 only. Failing to drop the
  // rights gives 255, and a child killed by a signal gives -1, so neither passes for success.
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group must go first: once the user is no longer root, changing the group would be
    // refused. The child leaves by _exit, so that it does not run the exit handlers or flush the
    // output buffers copied from the parent.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int writeText(DosFile& file, std::string_view text) {
  return writeBytes(file, text.data(), text.size());
}

}  // namespace

TEST_F(FilesFixture, CreateWriteAndReadBack) {
  DosFile file;
  ASSERT_EQ(openFile(drives, "C:\\DATA\\new.lst", OpenMode::create, file), 0);
  EXPECT_TRUE(fs::exists(dir / "c/Data/NEW.LST"));
  EXPECT_EQ(writeText(file, "hello"), 0);
  uint64_t size = 0;
  EXPECT_EQ(fileSize(file, size), 0);
  EXPECT_EQ(size, 5u);
  // Positions count from 0, so reading from 1 gives "ello". Four bytes arrive where eight were
  // asked for, and that is no error: the count tells how much was read.
  EXPECT_EQ(seekTo(file, 1), 0);
  char buffer[8] = {};
  std::size_t got = 0;
  EXPECT_EQ(readBytes(file, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "ello");
  EXPECT_EQ(flushFile(file), 0);
  EXPECT_EQ(closeFile(file), 0);
  // Opened again by another spelling, appended to, and found by the same name.
  ASSERT_EQ(openFile(drives, "c:\\data\\New.Lst", OpenMode::append, file), 0);
  EXPECT_EQ(writeText(file, "!"), 0);
  closeFile(file);
  EXPECT_EQ(dir.read("c/Data/NEW.LST"), "hello!");
  EXPECT_TRUE(fileExists(drives, "C:\\DATA\\NEW.LST"));
  EXPECT_EQ(deleteFile(drives, "C:\\DATA\\NEW.LST"), 0);
  EXPECT_FALSE(fileExists(drives, "C:\\DATA\\NEW.LST"));
}

TEST_F(FilesFixture, OpenFailuresAreDosErrors) {
  ::mkfifo((dir / "c/Data/PIPE").c_str(), 0666);
  struct Case {
    const char* dosPath;
    OpenMode mode;
    int error;
  } cases[] = {
      {"C:\\DATA\\MISSING.TXT", OpenMode::read, dos::kFileNotFound},
      {"C:\\NOPE\\X.TXT", OpenMode::create, dos::kPathNotFound},
      {"C:\\DATA", OpenMode::read, dos::kPathAccessError},
      {"C:\\DATA\\PIPE", OpenMode::read, dos::kPathAccessError},  // and it does not hang
      {"E:\\X.TXT", OpenMode::read, dos::kDiskNotReady},
  };
  // A failed open must leave the file object closed, which is checked for each case. The pipe
  // matters because a plain open for reading would wait there until somebody opens it for writing.
  for (const auto& c : cases) {
    DosFile file;
    EXPECT_EQ(openFile(drives, c.dosPath, c.mode, file), c.error) << c.dosPath;
    EXPECT_FALSE(file.isOpen());
  }
  EXPECT_EQ(deleteFile(drives, "C:\\DATA\\MISSING.TXT"), dos::kFileNotFound);
  // A directory is not removed by deleteFile, and the error differs from that for a missing name.
  EXPECT_EQ(deleteFile(drives, "C:\\DATA"), dos::kPathAccessError);
}

TEST_F(FilesFixture, ReadOnlyPlacesAreWriteProtected) {
  // The ordinary user has to pass through these two directories to reach Data. Without that, the
  // calls would fail on the way there and not at the place being tested.
  fs::permissions(dir.path, fs::perms::all, fs::perm_options::add);
  fs::permissions(dir / "c", fs::perms::all, fs::perm_options::add);
  // This replaces the permissions and leaves nobody the right to write in Data, which stops
  // creating and deleting. Opening the existing file for writing is stopped by the file's own
  // permissions, set next.
  fs::permissions(dir / "c/Data", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "c/Data/notes.txt", fs::perms::owner_read | fs::perms::others_read);
  struct Case {
    const char* dosPath;
    OpenMode mode;
  } cases[] = {{"C:\\DATA\\Q7.TST", OpenMode::create},
               {"C:\\DATA\\NOTES.TXT", OpenMode::readWrite},
               {"C:\\DATA\\NOTES.TXT", OpenMode::append}};
  for (const auto& c : cases) {
    EXPECT_EQ(asOrdinaryUser([&] {
                DosFile file;
                return openFile(drives, c.dosPath, c.mode, file);
              }),
              dos::kWriteProtected)
        << c.dosPath;
  }
  // Deleting needs the right to write in the directory, not in the file, so this failure comes
  // from Data.
  EXPECT_EQ(asOrdinaryUser([&] { return deleteFile(drives, "C:\\DATA\\NOTES.TXT"); }),
            dos::kWriteProtected);
  // Reading is still allowed, which shows that the errors above come from writing and not from a
  // file out of reach.
  EXPECT_EQ(asOrdinaryUser([&] {
              DosFile file;
              return openFile(drives, "C:\\DATA\\NOTES.TXT", OpenMode::read, file);
            }),
            0);
}

TEST_F(FilesFixture, FailedWriteIsStickyUntilReopened) {
  DosFile file;
  ASSERT_EQ(openFile(drives, "C:\\DATA\\OUT.TXT", OpenMode::create, file), 0);
  // The second write from here on fails with a full disk after 2 of its bytes are stored, so the
  // file ends up as "12345678ab".
  host::setFaults({{.op = host::FaultOp::write, .nth = 2, .error = ENOSPC, .keep = 2}});
  EXPECT_EQ(writeText(file, "12345678"), 0);
  EXPECT_EQ(writeText(file, "abcdefgh"), dos::kDiskFull);  // two of them reach the disk
  host::setFaults({});
  // The fault is gone, yet the file keeps its first error and writes nothing more. Otherwise the x
  // would land after a half-written block and hide the loss.
  EXPECT_EQ(writeText(file, "x"), dos::kDiskFull);
  EXPECT_EQ(writeRecord(file, 4, 1, "wxyz"), dos::kDiskFull);
  EXPECT_EQ(flushFile(file), dos::kDiskFull);
  EXPECT_TRUE(file.host.failed());
  closeFile(file);
  EXPECT_EQ(dir.read("c/Data/OUT.TXT"), "12345678ab");
  // Opening with the same object clears the kept error, and appending goes on after the bytes that
  // did arrive.
  ASSERT_EQ(openFile(drives, "C:\\DATA\\OUT.TXT", OpenMode::append, file), 0);
  EXPECT_EQ(writeText(file, "!"), 0);
  closeFile(file);
  EXPECT_EQ(dir.read("c/Data/OUT.TXT"), "12345678ab!");
}

TEST_F(FilesFixture, FixedRecords) {
  DosFile file;
  ASSERT_EQ(openFile(drives, "C:\\Q7.CFG", OpenMode::create, file), 0);
  // Record n of size s starts at byte (n - 1) * s, so record 2 of size 4 takes bytes 4 to 7. It is
  // written before record 1 exists, and record 1 then fills the front without touching it.
  EXPECT_EQ(writeRecord(file, 4, 2, "ab"), 0);      // padded with NUL
  EXPECT_EQ(writeRecord(file, 4, 1, "123456"), 0);  // cut to the record
  // The file is still open here, so records must reach the host file without waiting for a close.
  EXPECT_EQ(dir.read("c/Q7.CFG"), std::string("1234ab\0\0", 8));
  std::string data;
  EXPECT_EQ(readRecord(file, 4, 2, data), 0);
  EXPECT_EQ(data, std::string("ab\0\0", 4));
  EXPECT_EQ(readRecord(file, 3, 3, data), dos::kReadPastEnd);  // bytes 7-9 of 8
  // The last argument allows a record that is cut off by the end of the file and fills it up with
  // NUL. Bytes 7 and 8 are the padding of record 2, and the third byte is added.
  EXPECT_EQ(readRecord(file, 3, 3, data, true), 0);
  EXPECT_EQ(data, std::string("\0\0\0", 3));
  // Record 3 of size 4 would start right at the end of the 8 bytes. Records count from 1, so
  // number 0 is refused with the same error.
  EXPECT_EQ(readRecord(file, 4, 3, data), dos::kReadPastEnd);
  EXPECT_EQ(readRecord(file, 4, 0, data), dos::kReadPastEnd);
}

TEST_F(FilesFixture, TextLines) {
  // A line ends at LF, with a CR before it dropped, while a CR elsewhere stays in the text.
  // Character 1A ends the file: text before it on the same line still counts as a line, but
  // nothing before it gives none. A last line without an ending is returned, and a final line end
  // does not add an empty one.
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"one\r\n\r\n", {"one", ""}},
      {"", {}},
      {"a\rb\r\n", {"a\rb"}},
      {"one\r\ntwo\x1A junk\r\nmore\r\n", {"one", "two"}},
      {"one\r\n\x1A", {"one"}},
      {std::string(100000, 'x') + "\r\ny", {std::string(100000, 'x'), "y"}},
  };
  for (const auto& c : cases) {
    dir.write("c/T.TXT", c.content);
    TextReader reader;
    ASSERT_EQ(openTextFile(drives, "C:\\T.TXT", reader), 0);
    std::vector<std::string> lines;
    std::string line;
    while (readLine(reader, line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.content.substr(0, 20);
    // The end of the text and a read failure both make readLine return false; only this field
    // tells them apart.
    EXPECT_EQ(reader.error, 0);
  }
  TextReader missing;
  EXPECT_EQ(openTextFile(drives, "C:\\NONE.TXT", missing), dos::kFileNotFound);
  std::string line;
  // Reading after a failed open must simply report no line.
  EXPECT_FALSE(readLine(missing, line));
}

TEST_F(FilesFixture, LinksOnTheDriveOpenAndLinksOffItAreRefused) {
  dir.write("c/top.txt", "top");
  dir.write("outside/secret.txt", "secret");
  // Both kinds of link are judged by where they lead: the absolute one is accepted too, because
  // its target lies in the drive's directory.
  fs::create_symlink("../top.txt", dir / "c/Data/rel.txt");
  fs::create_symlink(dir / "c/top.txt", dir / "c/Data/abs.txt");
  fs::create_symlink("../../outside/secret.txt", dir / "c/Data/leak.txt");
  fs::create_symlink(dir / "outside", dir / "c/Data/away");
  // The target does not exist yet. Creating through this link would make a new file outside the
  // drive, which the check after the loop rules out.
  fs::create_symlink("../../outside/new.txt", dir / "c/Data/dangle.txt");
  struct Case {
    const char* path;
    OpenMode mode;
    int error;
  } cases[] = {
      {"C:\\DATA\\REL.TXT", OpenMode::read, 0},
      {"C:\\DATA\\ABS.TXT", OpenMode::readWrite, 0},
      {"C:\\DATA\\LEAK.TXT", OpenMode::read, dos::kPathAccessError},
      {"C:\\DATA\\AWAY\\SECRET.TXT", OpenMode::read, dos::kPathAccessError},
      {"C:\\DATA\\DANGLE.TXT", OpenMode::create, dos::kPathAccessError},
  };
  for (const Case& c : cases) {
    DosFile file;
    EXPECT_EQ(openFile(drives, c.path, c.mode, file), c.error) << c.path;
  }
  EXPECT_FALSE(fs::exists(dir / "outside/new.txt"));
  // The target is there on the host, but for the program a file off the drive does not exist.
  EXPECT_FALSE(fileExists(drives, "C:\\DATA\\LEAK.TXT"));
  EXPECT_EQ(deleteFile(drives, "C:\\DATA\\AWAY\\SECRET.TXT"), dos::kPathAccessError);
  EXPECT_TRUE(fs::exists(dir / "outside/secret.txt"));
}

TEST_F(FilesFixture, ALinkSwappedInAfterTheCheckCannotLeadOffTheDrive) {
  // The directory SUB is swapped, over and over, for a link to a directory outside the
  // drive holding a file of the same name. Whenever an open gets through, it is the drive's
  // own file; a delete never removes the outside one.
  dir.write("c/Data/sub/x.txt", "inside");
  dir.write("outside/x.txt", "secret");
  dir.write("outside/y.txt", "keep");
  const fs::path sub = dir / "c/Data/sub";
  const fs::path held = dir / "c/Data/held";
  const fs::path link = dir / "c/Data/link";
  fs::create_symlink(dir / "outside", link);
  std::atomic<bool> stop = false;
  std::thread swapper([&] {
    // The directory has to be moved away before the link can take its name, and four renames bring
    // back the starting state for the next round. In between SUB is missing for a moment, so an
    // open may fail for that reason alone.
    while (!stop) {
      ::rename(sub.c_str(), held.c_str());
      ::rename(link.c_str(), sub.c_str());  // SUB is now the link
      ::rename(sub.c_str(), link.c_str());
      ::rename(held.c_str(), sub.c_str());  // and the directory again
    }
  });
  int opened = 0;
  for (int i = 0; i < 8000; ++i) {
    DosFile file;
    // Failed opens are accepted whatever their error, since the outcome depends on the moment.
    // Only what a successful open reads is checked.
    if (openFile(drives, "C:\\DATA\\SUB\\X.TXT", OpenMode::read, file) == 0) {
      ++opened;
      char buffer[16] = {};
      std::size_t got = 0;
      readBytes(file, buffer, sizeof buffer, got);
      ASSERT_EQ(std::string(buffer, got), "inside") << "after " << i << " opens";
    }
    // Y.TXT exists only in the outside directory, so the delete has nothing to remove on the
    // drive. If the file vanished, the call must have gone through the link.
    deleteFile(drives, "C:\\DATA\\SUB\\Y.TXT");
    ASSERT_TRUE(fs::exists(dir / "outside/y.txt")) << "after " << i << " deletes";
  }
  stop = true;
  swapper.join();
  // Without one successful open the loop would have compared nothing and passed without proving
  // anything.
  EXPECT_GT(opened, 0);
}

}  // namespace q7
