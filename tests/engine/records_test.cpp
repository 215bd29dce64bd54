// Records of the data file: reading, writing, marking, appending; damaged files; full disks;
// a process killed while it writes; the database lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

#include "engine/dbf_file.h"
#include "engine_fixture.h"
#include "platform/host_file.h"
#include "support/independent_reader.h"

namespace q7::engine::test {
namespace {

const std::vector<FieldSpec> kFields = {
    {"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"ACTIVE", 'L', 1, 0}};

std::string image(const std::string& name, const std::string& qty, const std::string& active) {
  std::string s = name;
  s.resize(10, ' ');
  std::string q(5 - qty.size(), ' ');
  return s + q + qty + active;
}

class RecordsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    db_ = path("STOCK.DBF");
    makeDatabase(db_, kFields,
                 {{"apple", "    3", "T"}, {"*pear", "   12", "F"}, {"plum", "  100", "T"}});
  }
  std::string db_;
};

// Records appended after a read has filled the copy of the file are read as they were
// written, not from the part of the copy that held nothing yet.
TEST_F(RecordsTest, AppendedAfterAReadAreReadBack) {
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
  bool deleted = false;
  ASSERT_EQ(rm.readRecord(0, 3, deleted), kStatusOk);
  for (const char* name : {"quince", "sloe", "tayberry"}) {
    rm.recordBuffer() = image(name, "1", "T");
    uint32_t recno = 0;
    ASSERT_EQ(rm.appendRecord(0, recno), kStatusOk);
  }
  for (uint32_t r = 4; r <= 6; ++r) {
    ASSERT_EQ(rm.readRecord(0, r, deleted), kStatusOk);
    EXPECT_EQ(rm.recordBuffer(), image(r == 4   ? "quince"
                                       : r == 5 ? "sloe"
                                                : "tayberry",
                                       "1", "T"))
        << r;
  }
}

TEST_F(RecordsTest, ReadWriteMarkAppend) {
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
  EXPECT_EQ(rm.recordCount(), 3u);
  EXPECT_EQ(rm.recordLength(), 16);
  bool deleted = false;
  ASSERT_EQ(rm.readRecord(0, 2, deleted), kStatusOk);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(rm.recordBuffer(), image("pear", "12", "F"));
  // write record stores the buffer as not deleted; mark deleted sets the mark again.
  rm.recordBuffer() = image("pear", "13", "F");
  ASSERT_EQ(rm.writeRecord(0, 2), kStatusOk);
  ASSERT_EQ(rm.readRecord(0, 2, deleted), kStatusOk);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(rm.recordBuffer(), image("pear", "13", "F"));
  ASSERT_EQ(rm.markDeleted(0, 2), kStatusOk);
  ASSERT_EQ(rm.readRecord(0, 2, deleted), kStatusOk);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(rm.recordBuffer(), image("pear", "13", "F"));
  rm.recordBuffer() = image("quince", "7", "T");
  uint32_t recno = 0;
  ASSERT_EQ(rm.appendRecord(0, recno), kStatusOk);
  EXPECT_EQ(recno, 4u);
  ASSERT_EQ(rm.finishWrites(0), kStatusOk);
  ASSERT_EQ(rm.closeDatabase(), kStatusOk);
  EXPECT_EQ(engineRows(db_), (std::vector<std::string>{"1| |apple|3|T", "2|*|pear|13|F",
                                                       "3| |plum|100|T", "4| |quince|7|T"}));
  // The header counts the appended record and the file ends with the end mark.
  std::string bytes = readBytes(db_);
  EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 4);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(bytes.size(), 32u + 3 * 32 + 1 + 4 * 17 + 1);
}

// A record written with a deletion mark carries it in the same write as its fields (a second
// write of the data file would fail here), and the index is keyed with that mark.
TEST_F(RecordsTest, ARecordAndItsMarkAreWrittenTogether) {
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
  const std::string ndx = path("MARKED.NDX");
  ASSERT_EQ(rm.createIndex(ndx, "mark and name", 11, 'C'), kStatusOk);
  ASSERT_EQ(rm.openIndex(0, ndx), kStatusNote);
  ASSERT_EQ(rm.setKeyBuilder(0,
                             [](const KeyRecord& r, int, std::string& key) {
                               key = (r.deleted ? "*" : " ") + std::string(r.image.substr(0, 10));
                               return true;
                             }),
            kStatusOk);
  ASSERT_EQ(rm.rebuildIndex(0), kStatusOk) << rm.errorMessage();
  struct Write {
    uint32_t recno;
    const char* name;
    bool deleted;
  } writes[] = {{1, "fig", true}, {2, "kiwi", false}, {3, "lime", true}};  // record 2 was marked
  host::setFaults({{.op = host::FaultOp::write, .nth = 2, .error = EIO, .within = "STOCK.DBF"}});
  for (const Write& w : writes) {
    rm.recordBuffer() = image(w.name, "1", "T");
    ASSERT_EQ(rm.writeRecordWithMark(0, w.recno, w.deleted), kStatusOk) << rm.errorMessage();
  }
  EXPECT_EQ(rm.writeHeldRecords(), kStatusOk) << rm.errorMessage();
  host::setFaults({});
  EXPECT_EQ(q7::test::dbfreadRows(db_),
            (std::vector<std::string>{"1|*|fig|1|T", "2| |kiwi|1|T", "3|*|lime|1|T"}));
  const std::vector<std::string> keyed = {"2| kiwi      ", "1|*fig       ", "3|*lime      "};
  EXPECT_EQ(walkIndex(rm, 0), keyed);
  ASSERT_EQ(rm.rebuildIndex(0), kStatusOk);
  EXPECT_EQ(walkIndex(rm, 0), keyed);
}

// Rewritten records are in the manager's copy at once and reach the file together, before
// anything that must find them there.
TEST_F(RecordsTest, RewrittenRecordsAreHeldBackUntilSomethingMustSeeThem) {
  const std::vector<std::string> old = engineRows(db_);
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
  bool deleted = false;
  auto write = [&](uint32_t recno, const std::string& name) {
    rm.recordBuffer() = image(name, "1", "T");
    ASSERT_EQ(rm.writeRecord(0, recno), kStatusOk);
  };
  write(1, "fig");
  write(2, "kiwi");
  EXPECT_EQ(engineRows(db_), old);
  ASSERT_EQ(rm.readRecord(0, 2, deleted), kStatusOk);
  EXPECT_EQ(rm.recordBuffer(), image("kiwi", "1", "T"));
  // The mark of a held record joins them, to go out in their write; the mark of another
  // record sends them out first.
  ASSERT_EQ(rm.markDeleted(0, 2), kStatusOk);
  EXPECT_EQ(engineRows(db_), old);
  ASSERT_EQ(rm.markDeleted(0, 3), kStatusOk);
  EXPECT_EQ(engineRows(db_),
            (std::vector<std::string>{"1| |fig|1|T", "2|*|kiwi|1|T", "3|*|plum|100|T"}));
  // An append, and the appended record read back from the copy.
  write(3, "lime");
  rm.recordBuffer() = image("quince", "7", "T");
  uint32_t recno = 0;
  ASSERT_EQ(rm.appendRecord(0, recno), kStatusOk);
  EXPECT_EQ(engineRows(db_)[2], "3| |lime|1|T");
  ASSERT_EQ(rm.readRecord(0, 4, deleted), kStatusOk);
  EXPECT_EQ(rm.recordBuffer(), image("quince", "7", "T"));
  // Asked for, and at the finish.
  write(4, "melon");
  ASSERT_EQ(rm.writeHeldRecords(), kStatusOk);
  EXPECT_EQ(engineRows(db_)[3], "4| |melon|1|T");
  write(1, "nut");
  ASSERT_EQ(rm.finishWrites(0), kStatusOk);
  EXPECT_EQ(engineRows(db_)[0], "1| |nut|1|T");

  // Records that start in another page of the file, or are not next to the held ones, send
  // the held ones out first.
  for (int i = 0; i < 600; ++i) {
    rm.recordBuffer() = image("pad", std::to_string(i), "F");
    ASSERT_EQ(rm.appendRecord(0, recno), kStatusOk);
  }
  // Records are 17 bytes from byte 129: record 235 is the first to start in the second page.
  const uint32_t second = static_cast<uint32_t>((kDbfPageBytes - 129 + 16) / 17 + 1);
  ASSERT_EQ(second, 235u);
  write(10, "a");
  write(11, "b");
  write(9, "c");
  write(second - 1, "d");
  std::vector<std::string> rows = engineRows(db_);
  EXPECT_EQ(rows[8] + rows[9] + rows[10], "9| |c|1|T10| |a|1|T11| |b|1|T");
  EXPECT_EQ(rows[second - 2],
            std::to_string(second - 1) + "| |pad|" + std::to_string(second - 6) + "|F");
  write(second, "e");
  EXPECT_EQ(engineRows(db_)[second - 2], std::to_string(second - 1) + "| |d|1|T");
  EXPECT_EQ(engineRows(db_)[second - 1],
            std::to_string(second) + "| |pad|" + std::to_string(second - 5) + "|F");
  ASSERT_EQ(rm.closeDatabase(), kStatusOk);
  EXPECT_EQ(engineRows(db_)[second - 1], std::to_string(second) + "| |e|1|T");
}

TEST_F(RecordsTest, BadRequestsGiveStatusAndContext) {
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
  bool deleted = false;
  struct Case {
    std::function<int()> op;
    int detail;
    int kind;
  } cases[] = {
      {[&] { return rm.readRecord(0, 0, deleted); }, detail::kBadRecordNumber, 1},
      {[&] { return rm.readRecord(0, 4, deleted); }, detail::kBadRecordNumber, 1},
      {[&] { return rm.writeRecord(0, 9); }, detail::kBadRecordNumber, 1},
      {[&] { return rm.readRecord(3, 1, deleted); }, detail::kNoDataFile, 1},
      {[&] { return rm.markDeleted(12, 1); }, detail::kNoDataFile, 1},
      {[&] { return rm.indexTop(0); }, detail::kNoIndex, 2},
      {[&] {
         uint32_t r;
         return rm.seekKey(7, r);
       },
       detail::kNoIndex, 2},
      {[&] { return rm.readMemo(0, "         1"); }, detail::kNoMemoFile, 1},
      {[&] { return rm.createIndex(path("X.NDX"), "NAME", 101, 'C'); }, detail::kBadKey, 2},
      {[&] { return rm.createIndex(path("X.NDX"), "NAME", 10, 'M'); }, detail::kBadKey, 2},
      {[&] { return rm.openIndex(0, path("NONE.NDX")); }, detail::kNotFound, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    int status = c.op();
    EXPECT_EQ(status, c.detail / 100);
    int code = 0, word = 0;
    rm.errorDetail(code);
    rm.errorAcknowledge(word);
    EXPECT_EQ(code, c.detail);
    rm.errorContext(word);
    EXPECT_EQ(word, c.detail / 100 | (c.detail % 100) << 4 | c.kind << 8);
    EXPECT_FALSE(rm.errorMessage().empty());
  }
}

TEST_F(RecordsTest, NoOpRequestsGiveSilentDetails) {
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
  struct Case {
    std::function<int()> op;
    int detail;
  } cases[] = {{[&] { return rm.closeIndex(2); }, 390},
               {[&] { return rm.attachKeyBuffer(1, 77); }, 1402},
               {[&] { return rm.finishWrites(4); }, 1590}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(), 4);
    int code = 0;
    rm.errorDetail(code);
    EXPECT_EQ(code, c.detail);
  }
}

TEST_F(RecordsTest, ReadOnlyOpenRefusesWrites) {
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(db_, OpenFor::reading), kStatusOk);
  EXPECT_EQ(rm.lockFd(), -1);
  EXPECT_EQ(rm.writeRecord(0, 1), 4);
  int code = 0;
  rm.errorDetail(code);
  EXPECT_EQ(code, detail::kReadOnly);
}

// Every shorter length of the file and a set of damaged header bytes give an error status
// (never a crash) or, where the damage leaves a sound file, the same records.
TEST_F(RecordsTest, DamagedFilesAreReported) {
  const std::string good = readBytes(db_);
  const std::size_t needed = 32 + 3 * 32 + 1 + 3 * 17;
  for (std::size_t length = 0; length < good.size(); ++length) {
    writeBytes(path("CUT.DBF"), good.substr(0, length));
    RecordManager rm;
    int st = rm.openDatabase(path("CUT.DBF"));
    if (length < needed) {
      EXPECT_EQ(st, static_cast<int>(ErrorClass::damaged)) << length;
      int word = 0;
      rm.errorContext(word);
      EXPECT_EQ(word >> 8, 1);
    } else {
      EXPECT_EQ(st, kStatusOk) << length;
    }
  }
  struct Patch {
    std::size_t at;
    unsigned char value;
    int detail;
  } patches[] = {
      {0, 0x04, detail::kNotDbase},           {8, 0x10, detail::kBadHeader},
      {9, 0x40, detail::kBadHeader},          {10, 0x20, detail::kBadFieldTable},
      {4, 0x09, detail::kBadRecordCount},     {7, 0x80, detail::kBadRecordCount},
      {32 + 11, 'X', detail::kBadFieldTable}, {32 + 16, 0, detail::kBadFieldTable},
      {64 + 16, 25, detail::kBadFieldTable},  {96 + 16, 2, detail::kBadFieldTable},
      {128, ' ', detail::kBadFieldTable},     {32, 0, detail::kBadFieldTable},
      {32, 0x01, detail::kBadFieldTable},
  };
  for (const Patch& p : patches) {
    std::string bad = good;
    bad[p.at] = static_cast<char>(p.value);
    writeBytes(path("BAD.DBF"), bad);
    RecordManager rm;
    EXPECT_EQ(rm.openDatabase(path("BAD.DBF")), 2) << p.at;
    int code = 0;
    rm.errorDetail(code);
    EXPECT_EQ(code, p.detail) << p.at;
    EXPECT_NE(rm.errorMessage().find("BAD.DBF"), std::string::npos);
  }
}

// A write that finds the disk full changes nothing in the file, and the handle refuses every
// later write until Retry clears the failure (resumeWrites); the repeated operation then
// writes what failed, once.
TEST_F(RecordsTest, FullDiskLosesNothingAndRetryWritesOnce) {
  const std::string before = readBytes(db_);
  const std::vector<std::string> old = {"1| |apple|3|T", "2|*|pear|12|F", "3| |plum|100|T"};
  struct Case {
    const char* what;
    std::size_t keep;  // bytes of the failing write that reach the file
    std::function<int(RecordManager&)> op;
    std::vector<std::string> afterRetry;
  } cases[] = {
      {"append",
       5,
       [](RecordManager& rm) {
         uint32_t r;
         return rm.appendRecord(0, r);
       },
       {old[0], old[1], old[2], "4| |fig|1|T"}},
      {"append, nothing",
       0,
       [](RecordManager& rm) {
         uint32_t r;
         return rm.appendRecord(0, r);
       },
       {old[0], old[1], old[2], "4| |fig|1|T"}},
      // A rewritten record is held back; its write fails when the held records go out.
      {"rewrite",
       0,
       [](RecordManager& rm) {
         int st = rm.writeRecord(0, 1);
         return st ? st : rm.writeHeldRecords();
       },
       {"1| |fig|1|T", old[1], old[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(db_, before);
    RecordManager rm;
    ASSERT_EQ(rm.openDatabase(db_), kStatusOk);
    rm.recordBuffer() = image("fig", "1", "T");
    host::setFaults({{.op = host::FaultOp::write, .nth = 1, .error = ENOSPC, .keep = c.keep}});
    EXPECT_EQ(c.op(rm), 1);
    host::setFaults({});
    int code = 0;
    rm.errorDetail(code);
    EXPECT_EQ(code, detail::kDiskFull);
    // Sticky: the handle refuses further writes even with space again.
    EXPECT_EQ(rm.writeRecord(0, 2), 1);
    rm.errorDetail(code);
    EXPECT_EQ(code, detail::kWriteRefused);
    // The file holds what it held; a failed append may leave it without its end mark.
    std::string after = readBytes(db_);
    EXPECT_TRUE(after == before || after + "\x1A" == before);
    EXPECT_EQ(engineRows(db_), old);
    // Retry: the failure cleared, the same operation writes.
    rm.resumeWrites();
    rm.recordBuffer() = image("fig", "1", "T");
    EXPECT_EQ(c.op(rm), kStatusOk) << rm.errorMessage();
    ASSERT_EQ(rm.closeDatabase(), kStatusOk) << rm.errorMessage();
    EXPECT_EQ(engineRows(db_), c.afterRetry);
  }
}

// A child process rewrites and appends records until it is killed; every kill leaves a file
// that opens, whose every record is one that was written whole.
TEST_F(RecordsTest, KilledWriterLeavesWholeRecords) {
  for (int round = 0; round < 12; ++round) {
    makeDatabase(db_, kFields, {{"apple", "    0", "T"}, {"pear", "    0", "F"}});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordManager rm;
      if (rm.openDatabase(db_) != kStatusOk) _exit(3);
      for (int i = 1;; ++i) {
        char qty[8];
        std::snprintf(qty, sizeof qty, "%5d", i % 100000);
        rm.recordBuffer() = image(i % 2 ? "apple" : "pear", qty, "T");
        uint32_t r = 0;
        if (i % 3 == 0 ? rm.appendRecord(0, r) : rm.writeRecord(0, 1 + i % 2)) _exit(4);
      }
    }
    usleep(2000 + 1500 * round);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    RecordManager rm;
    ASSERT_EQ(rm.openDatabase(db_), kStatusOk) << rm.errorMessage();
    for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
      bool deleted = false;
      ASSERT_EQ(rm.readRecord(0, r, deleted), kStatusOk);
      const std::string& rec = rm.recordBuffer();
      std::string name = rec.substr(0, 10);
      EXPECT_TRUE(name == "apple     " || name == "pear      ") << rec;
      EXPECT_EQ(rec.find_first_not_of(" 0123456789", 10), 15u) << rec;
    }
  }
}

TEST_F(RecordsTest, SecondWriterIsRefusedAndTheLockTravels) {
  RecordManager first;
  ASSERT_EQ(first.openDatabase(db_), kStatusOk);
  int fd = first.lockFd();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);  // survives exec
  {
    RecordManager second;
    EXPECT_EQ(second.openDatabase(db_), 1);
    int code = 0;
    second.errorDetail(code);
    EXPECT_EQ(code, detail::kInUse);
    EXPECT_EQ(second.errorMessage(), "STOCK.DBF: in use by another program");
    // Reading needs no lock.
    EXPECT_EQ(second.openDatabase(db_, OpenFor::reading), kStatusOk);
  }
  // Another process is refused the same way.
  pid_t child = fork();
  if (child == 0) {
    RecordManager other;
    _exit(other.openDatabase(db_));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);

  // Handing over leaves the locked descriptor open; the next owner adopts it.
  int handed = -1;
  ASSERT_EQ(first.handOverDatabase(handed), kStatusOk);
  EXPECT_EQ(handed, fd);
  EXPECT_FALSE(first.isOpen());
  RecordManager next;
  ASSERT_EQ(next.adoptDatabase(db_, handed), kStatusOk) << next.errorMessage();
  EXPECT_EQ(next.recordCount(), 3u);
  next.recordBuffer() = image("fig", "5", "T");
  EXPECT_EQ(next.writeRecord(0, 3), kStatusOk);
  RecordManager third;
  EXPECT_EQ(third.openDatabase(db_), 1);
  // A descriptor of another file, or one not locked by us, is not adopted.
  int other = ::open(path("STOCK.DBF").c_str(), O_RDWR);
  EXPECT_EQ(third.adoptDatabase(db_, other), 1);
  ::close(other);
  makeDatabase(path("OTHER.DBF"), kFields, {});
  int wrongFile = ::open(path("OTHER.DBF").c_str(), O_RDWR);
  EXPECT_EQ(third.adoptDatabase(db_, wrongFile), 1);
  ::close(wrongFile);
  ASSERT_EQ(next.closeDatabase(), kStatusOk);
  EXPECT_EQ(third.openDatabase(db_), kStatusOk);
}

}  // namespace
}  // namespace q7::engine::test
