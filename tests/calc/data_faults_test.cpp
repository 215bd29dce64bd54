// Faults of the stored files as a user meets them in whole sessions: indexes whose marker
// cannot be made or that a killed program left behind, indexes that cannot hold every
// record, lagging indexes that cannot be rewritten, write-protected files, unique indexes of
// other tools, FIFOs where files are expected. Files are read back by independent readers
// (Perl XBase, xbase64) and indexes checked with q7db check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "flow.h"
#include "support/commands.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

const char* kFields = "NAME C 10, QTY N 5";
const char* kRows =
    "NAME,QTY\n"
    "bolt,10\n"
    "nut,100\n"
    "washer,50\n"
    "gear,3\n"
    "axle,7\n"
    "bolt,20\n";
const std::vector<std::string> kRecords = {"0|bolt|10", "0|nut|100", "0|washer|50",
                                           "0|gear|3",  "0|axle|7",  "0|bolt|20"};

// Field calculations: NAME = UPPER(NAME) over every record; QTY = QTY + 1 in NAME order, and
// over every record.
const char* kUpperNames = "{Enter}{Enter}UPPER(NAME){F10}{F10}{Esc}";
const char* kQtyInNameOrder = "{Enter}{Down}{Enter}QTY+1{F10}{F9}B{F10}{Esc}";
const char* kQtyPlusOne = "{Enter}{Down}{Enter}QTY+1{F10}{F10}{Esc}";

// A table with the index NAME listed.
void makeTable(Flow& flow, const std::string& fields, const std::string& rows) {
  flow.create(fields, rows);
  flow.index("NAME", "NAME");
  flow.listIndexes({"NAME"});
}

void setFaults(Flow& flow, const std::string& rules) {
  flow.suite.environment = {"Q7_FAULTS=" + rules};
}

// Row 24 of the last screen of the last run that shows text there.
std::string row24With(const Flow& flow, const std::string& text) {
  for (auto s = flow.last.screens.rbegin(); s != flow.last.screens.rend(); ++s)
    if ((*s)[23].find(text) != std::string::npos) return trimmed((*s)[23]);
  return "";
}

// The entries of an index in its order as Perl XBase reads them: "recno|key" lines, keys
// without trailing blanks.
std::string perlOrder(const Flow& flow, const std::string& name) {
  const std::string out =
      commandOutput(std::string("perl ") + Q7_SOURCE_DIR + "/tests/engine/oracle/dump_ndx.pl " +
                    shellQuoted(flow.path(name + ".NDX")));
  std::string lines;
  for (std::size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos;
       from = end + 1) {
    const std::string line = out.substr(from, end - from);
    lines += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }
  return lines;
}

struct DataFaults : ::testing::Test {
  Flow flow;
  std::string marker = flow.path("NAME.NDX.q7w");

  void SetUp() override { makeTable(flow, kFields, kRows); }
  // Renames record n (from 1) behind the programs' back, with Perl XBase.
  void renameBehindTheBack(int recno, const std::string& name) {
    int status = 0;
    commandOutput(
        "perl -MXBase -e '$t=XBase->new(shift) or die; $t->update_record_hash(shift, NAME => "
        "shift) "
        "or die; $t->close' " +
            shellQuoted(flow.path("PARTS.DBF")) + " " + std::to_string(recno - 1) + " " + name,
        &status);
    ASSERT_EQ(status, 0);
  }
};

std::vector<std::string> upperCased(std::vector<std::string> records) {
  for (std::string& r : records)
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return records;
}

// No marker can be made beside the index (no new files in its directory, or no free inodes):
// the first record write is refused before anything changes, and the index still agrees
// with the data. Once files can be made again, the same run goes through.
TEST_F(DataFaults, AMarkerThatCannotBeMadeRefusesTheFirstWrite) {
  struct Case {
    const char* error;
    const char* screen;
  } cases[] = {{"EACCES", "Index File: File Error: access denied"},
               {"ENOSPC", "Index File: Disk Error: disk full"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Flow f;
    makeTable(f, kFields, kRows);
    setFaults(f, std::string("create:1+:") + c.error + "@.NDX");
    ASSERT_EQ(f.run("calc", kUpperNames), 0) << f.last.errors;
    EXPECT_EQ(row24With(f, "Index File"), c.screen);
    EXPECT_EQ(f.records(), kRecords);
    EXPECT_TRUE(f.indexChecks("NAME"));
    EXPECT_FALSE(fs::exists(f.path("NAME.NDX.q7w")));
    f.suite.environment.clear();
    ASSERT_EQ(f.run("calc", kUpperNames), 0) << f.last.errors;
    EXPECT_EQ(f.last.errors, "");
    EXPECT_EQ(f.records(), upperCased(kRecords));
    EXPECT_TRUE(f.indexChecks("NAME"));
  }
}

// A program killed right after its first record write has already made the marker: the
// next start rebuilds the index from the data.
TEST_F(DataFaults, AProgramKilledAfterItsFirstRecordWriteLeavesTheMarker) {
  setFaults(flow, "write:1:KILL@PARTS.DBF");
  EXPECT_EQ(flow.run("calc", kUpperNames), 128 + 9);
  EXPECT_EQ(flow.records().front(), "0|BOLT|10");  // with whatever records that write held
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_FALSE(flow.indexChecks("NAME"));
  flow.suite.environment.clear();
  ASSERT_EQ(flow.run("calc", "{Esc}"), 0);
  EXPECT_NE(flow.last.errors.find(
                "Index NAME was rebuilt: the last program that changed it ended before saving it"),
            std::string::npos)
      << flow.last.errors;
  EXPECT_TRUE(flow.indexChecks("NAME"));
  EXPECT_FALSE(fs::exists(marker));
}

// An index that cannot hold every record is rebuilt when the session starts, so that a
// calculation over All records in its order reaches every one.
TEST_F(DataFaults, AnIndexMissingEntriesIsRebuiltWhenTheSessionStarts) {
  // Forty records make two leaves (25 keys each at most) under a root in block 3.
  std::string many = "NAME,QTY\n";
  std::vector<std::string> manyRecords;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "p" + std::to_string(100 + (i * 17) % 40);
    many += name + "," + std::to_string(i) + "\n";
    manyRecords.push_back("0|" + name + "|" + std::to_string(i));
  }
  struct Case {
    const char* what;
    std::string rows;
    std::vector<std::string> records;
    std::size_t at;  // the byte changed, and its new value
    char value;
    const char* reason;
  } cases[] = {
      {"a leaf's key count one short", kRows, kRecords, 512, 5, "it lists 5 of the 6 records"},
      {"a root pointing at a leaf", many, manyRecords, 0, 1,
       "its tree leaves out 2 of its 3 blocks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flow f;
    makeTable(f, kFields, c.rows);
    std::string ndx = f.suite.read(f.path("NAME.NDX"));
    ndx[c.at] = c.value;
    f.suite.write(f.path("NAME.NDX"), ndx);
    ASSERT_EQ(f.run("calc", kQtyInNameOrder), 0);
    EXPECT_NE(f.last.errors.find(std::string("Index NAME was rebuilt: ") + c.reason),
              std::string::npos)
        << f.last.errors;
    std::vector<std::string> expected = c.records;
    for (std::string& r : expected) {
      const std::size_t bar = r.rfind('|');
      r = r.substr(0, bar + 1) + std::to_string(std::stoi(r.substr(bar + 1)) + 1);
    }
    EXPECT_EQ(f.records(), expected);
    EXPECT_TRUE(f.indexChecks("NAME"));
  }
}

// An index whose marker says it lags and that cannot be written (the disk is full) is left
// out of the session with a message; its marker stays, so a later start rebuilds it.
TEST_F(DataFaults, ALaggingIndexThatCannotBeRewrittenIsLeftOut) {
  renameBehindTheBack(1, "zinc");
  { std::ofstream{marker}; }
  const std::string index = flow.suite.read(flow.path("NAME.NDX"));
  const std::string reference = flow.suite.read(flow.path("PARTS.DRF"));
  setFaults(flow, "create:1+:ENOSPC@.NDX");
  const RunResult menu = flow.suite.run("q7", {"PARTS.DBF"}, "{Esc}");
  ASSERT_EQ(menu.status, 0) << menu.errors;
  const std::string leftOut =
      "Index NAME left out: it may disagree with the data (the last program that changed it "
      "ended before saving it) and NAME.NDX: disk full";
  EXPECT_NE(menu.errors.find(leftOut), std::string::npos) << menu.errors;
  ASSERT_FALSE(menu.screens.empty());
  EXPECT_EQ(trimmed(menu.screens[0][23]).rfind("Index NAME left out", 0), 0u)
      << menu.screens[0][23];
  // A calculation in the same conditions works without the index.
  ASSERT_EQ(flow.run("calc", "{Enter}{Down}{Enter}QTY+1{F10}{F10}{Esc}"), 0);
  EXPECT_EQ(flow.records().front(), "0|zinc|11");
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_EQ(flow.suite.read(flow.path("NAME.NDX")), index);
  EXPECT_EQ(flow.suite.read(flow.path("PARTS.DRF")), reference);
  flow.suite.environment.clear();
  ASSERT_EQ(flow.run("calc", "{Esc}"), 0);
  EXPECT_NE(flow.last.errors.find("Index NAME was rebuilt"), std::string::npos) << flow.last.errors;
  EXPECT_TRUE(flow.indexChecks("NAME"));
  EXPECT_FALSE(fs::exists(marker));
}

// A write-protected index is left out of the session and stays as it was; a write-protected
// data or memo file refuses the session. For root too, who may write any file.
TEST_F(DataFaults, WriteProtectedFilesAreRefusedWhenOpened) {
  struct Case {
    const char* file;
    int status;
    const char* message;
  } cases[] = {
      {"NAME.NDX", 0, "q7: Index NAME left out: NAME.NDX: write-protected\n"},
      {"PARTS.DBF", 2, "q7: PARTS.DBF: write-protected\n"},
      {"PARTS.DBT", 2, "q7: PARTS.DBT: write-protected\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Flow f;
    makeTable(f, "NAME C 10, QTY N 5, NOTES M", "NAME,QTY,NOTES\nbolt,10,long\nnut,100,\n");
    const std::string path = f.path(c.file);
    const std::string before = f.suite.read(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(f.run("calc", kQtyPlusOne), c.status);
    EXPECT_EQ(f.last.errors, c.message);
    EXPECT_EQ(f.suite.read(path), before);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(f.records().front(), c.status == 0 ? "0|bolt|11|long" : "0|bolt|10|long");
  }
}

// A write-protected index is left out of the session, and nothing keeps it current: a run
// that would change the data its key reads is refused before it starts, naming the file, so
// that the index is still right once its file may be written again. A run over other fields
// goes through.
TEST_F(DataFaults, AWriteProtectedIndexRefusesTheRunsThatWouldChangeItsKeys) {
  struct Case {
    const char* equation;  // of the write-protected index
    const char* module;
    const char* keys;
    bool refused;
  } cases[] = {
      {"NAME", "calc", "{Enter}{Enter}UPPER(NAME){F10}{F10}{Enter}{Esc}", true},
      {"NAME", "calc", "{Down}{Enter}{Enter}{Enter}{F10}{F10}{Enter}{Esc}",
       true},                                    // case conversion
      {"QTY", "rules", "RN{Enter}{Esc}", true},  // every number field is written again
      // Writing any record clears its deletion mark for a moment.
      {"IIF(DELETED(),'D','-')+NAME", "calc", "{Enter}{Down}{Enter}QTY+1{F10}{F10}{Enter}{Esc}",
       true},
      {"NAME", "calc", kQtyPlusOne, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.equation) + " " + c.keys);
    Flow f;
    f.create(kFields, kRows);
    f.index(c.equation, "KEY");
    f.listIndexes({"KEY"});
    const std::string index = f.path("KEY.NDX");
    const std::string before = f.suite.read(index);
    ASSERT_EQ(::chmod(index.c_str(), 0444), 0);
    EXPECT_EQ(f.run(c.module, c.keys), 0) << f.last.errors;
    EXPECT_EQ(f.last.errors, "q7: Index KEY left out: KEY.NDX: write-protected\n");
    EXPECT_EQ(row24With(f, "write-protected"),
              c.refused
                  ? "Index KEY.NDX is write-protected: its key reads the data this run changes."
                  : "");
    if (c.refused) {
      EXPECT_EQ(f.records(), kRecords);
    } else {
      EXPECT_EQ(f.records().front(), "0|bolt|11");
    }
    EXPECT_EQ(f.suite.read(index), before);
    ASSERT_EQ(::chmod(index.c_str(), 0644), 0);
    ASSERT_EQ(f.run("calc", "{Esc}"), 0);
    EXPECT_EQ(f.last.errors, "");
    EXPECT_TRUE(f.indexChecks("KEY"));
  }
}

// A unique index written by another tool stays unique as dBASE keeps it: the first record
// of each key only. When that record leaves the key, the next one with the key takes its
// place.
TEST_F(DataFaults, AUniqueIndexOfAnotherToolKeepsTheFirstRecordOfEachKey) {
  if (!fs::exists("/usr/include/xbase64/xbase64.h")) GTEST_SKIP() << "libxbase64-dev missing";
  Flow f;
  // A key length that is a multiple of 4: xbase64 spaces shorter keys as the header does not say.
  f.create("NAME C 12, QTY N 5",
           "NAME,QTY\nbolt,10\nnut,100\nwasher,50\ngear,3\naxle,7\nscrew,20\n");
  const std::string tool = f.path("xbase64_ndx");
  int status = -1;
  const std::string built = commandOutput("g++ -std=c++17 -w -o " + tool + " " + Q7_SOURCE_DIR +
                                              "/tests/engine/oracle/xbase64_ndx.cpp -lxbase64 2>&1",
                                          &status);
  ASSERT_EQ(status, 0) << built;
  commandOutput(tool + " --unique " + f.path("PARTS.DBF") + " " + f.path("NAME.NDX") + " NAME",
                &status);
  ASSERT_EQ(status, 0);
  f.listIndexes({"NAME"});
  auto xbase64Order = [&] {
    // xbase64 reads only its own keys-per-block figure: a copy says so.
    std::string copy = f.suite.read(f.path("NAME.NDX"));
    copy[14] = static_cast<char>((512 - 16) / static_cast<unsigned char>(copy[18]));
    f.suite.write(f.path("XB.NDX"), copy);
    return commandOutput(tool + " --dump " + f.path("PARTS.DBF") + " " + f.path("XB.NDX"));
  };

  // Gear and screw become bolts: record 1 stays the bolt of the index.
  ASSERT_EQ(
      f.run("calc",
            "{Enter}{Enter}IIF(NAME=\"gear\" .OR. NAME=\"screw\",\"bolt\",NAME){F10}{F10}{Esc}"),
      0)
      << f.last.errors;
  EXPECT_EQ(f.last.errors, "");
  EXPECT_EQ(perlOrder(f, "NAME"), "5|axle\n1|bolt\n2|nut\n3|washer\n");
  EXPECT_EQ(xbase64Order(), "5\n1\n2\n3\n");
  EXPECT_TRUE(f.indexChecks("NAME"));
  EXPECT_NE(commandOutput(programPath("q7db") + " keys " + f.path("NAME.NDX")).find("unique: 1\n"),
            std::string::npos);

  // Record 1 becomes zinc: record 4, the next bolt, takes its place.
  ASSERT_EQ(f.run("calc", "{Enter}{Enter}IIF(RECNO()=1,\"zinc\",NAME){F10}{F10}{Esc}"), 0)
      << f.last.errors;
  EXPECT_EQ(perlOrder(f, "NAME"), "5|axle\n4|bolt\n2|nut\n3|washer\n1|zinc\n");
  EXPECT_EQ(xbase64Order(), "5\n4\n2\n3\n1\n");
  EXPECT_TRUE(f.indexChecks("NAME"));

  // A calculation in its order visits each key once.
  ASSERT_EQ(f.run("calc", kQtyInNameOrder), 0) << f.last.errors;
  EXPECT_EQ(f.records(), (std::vector<std::string>{"0|zinc|11", "0|nut|101", "0|washer|51",
                                                   "0|bolt|4", "0|axle|8", "0|bolt|20"}));

  // A unique file that left out a key is rebuilt when the session starts.
  std::string ndx = f.suite.read(f.path("NAME.NDX"));
  ndx[512] = static_cast<char>(ndx[512] - 1);  // zinc, the last key, is gone
  f.suite.write(f.path("NAME.NDX"), ndx);
  EXPECT_FALSE(f.indexChecks("NAME"));
  ASSERT_EQ(f.run("calc", "{Esc}"), 0);
  EXPECT_NE(
      f.last.errors.find("Index NAME was rebuilt: it did not list the first record of each key"),
      std::string::npos)
      << f.last.errors;
  EXPECT_EQ(perlOrder(f, "NAME"), "5|axle\n4|bolt\n2|nut\n3|washer\n1|zinc\n");
}

// A FIFO where a data, memo, index or reference file, a CSV file or a key script is expected
// is refused with a message: no program waits for a writer that never comes.
TEST_F(DataFaults, AFifoWhereAFileIsExpectedIsRefusedWithAMessage) {
  const std::vector<std::string> calc = {"--module", "calc", "PARTS.DBF"};
  struct Case {
    const char* fifo;
    std::string program;
    std::vector<std::string> args;
    bool keys;  // a key script of its own
    int status;
    const char* message;
  } cases[] = {
      {"PARTS.DBF", "q7", calc, true, 2, "q7: PARTS.DBF: not a regular file"},
      {"PARTS.DBT", "q7", calc, true, 2, "q7: PARTS.DBT: not a regular file"},
      {"NAME.NDX", "q7", calc, true, 0, "q7: Index NAME left out: NAME.NDX: not a regular file"},
      {"PARTS.DRF", "q7", calc, true, 0,
       "q7: The index list PARTS.DRF is not a regular file: no indexes are used"},
      {"KEYS",
       "q7",
       {"--headless", "--keys", "KEYS", "PARTS.DBF"},
       false,
       2,
       "/KEYS: not a regular file"},
      {"PARTS.DBT", "q7db", {"dump", "PARTS.DBF"}, false, 2, "q7db: PARTS.DBT: not a regular file"},
      {"NAME.NDX",
       "q7db",
       {"check", "NAME.NDX", "PARTS.DBF"},
       false,
       2,
       "q7db: NAME.NDX: not a regular file"},
      {"ROWS.CSV",
       "q7db",
       {"create", "NEW.DBF", "A C 3", "--from", "ROWS.CSV"},
       false,
       2,
       "q7db: ROWS.CSV: not a regular file"},
      {"NEW.NDX",
       "q7db",
       {"index", "PARTS.DBF", "NAME", "NEW.NDX"},
       false,
       2,
       "q7db: NEW.NDX: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.fifo);
    Flow f;
    f.suite.limit = std::chrono::seconds(10);
    makeTable(f, "NAME C 10, QTY N 5, NOTES M", "NAME,QTY,NOTES\nbolt,10,long\n");
    fs::remove(f.path(c.fifo));
    ASSERT_EQ(::mkfifo(f.path(c.fifo).c_str(), 0644), 0);
    const RunResult r = f.suite.run(c.program, c.args, c.keys ? "{Esc}" : nullptr);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

}  // namespace
}  // namespace q7::test
