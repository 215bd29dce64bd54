// q7db create and export as a user meets them: a table already there is replaced only with
// --force and then with its memo file, the CSV header says which column fills which field,
// and the deletion mark survives export and create. Tables are read back by python3-dbfread.
#include <filesystem>

#include "engine_fixture.h"

namespace q7::engine::test {
namespace {

const std::string kPython = "/usr/bin/python3";

class CsvTablesTest : public EngineTest {
 protected:
  void SetUp() override {
    if (!haveTool(kPython + " -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread missing";
  }
  std::string q7db(const std::string& args, int* status, const std::string& faults = "") {
    const std::string env = faults.empty() ? "" : "Q7_FAULTS=" + faults + " ";
    return run(env + q7::test::programPath("q7db") + " " + args + " 2>&1", status);
  }
  // "n|deleted|values" for each record, as python3-dbfread reads the table and its memos.
  std::vector<std::string> dbfreadRows(const std::string& file) {
    return lines(run(kPython + " " + oracle("dump_dbf.py") + " " + file + " 2>&1"));
  }
  std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A table of 5,000 records with memos, to be replaced.
  void makeOldTable(const std::string& file) {
    std::vector<Row> rows;
    for (int i = 0; i < 5000; ++i)
      rows.push_back({"old" + std::to_string(i), "memo of old " + std::to_string(i)});
    makeDatabase(path(file), {{"NAME", 'C', 10, 0}, {"NOTES", 'M', 10, 0}}, rows);
  }
};

TEST_F(CsvTablesTest, ATableThereIsReplacedOnlyWithForceAndWithItsMemoFile) {
  writeBytes(path("new.csv"), "NAME,NOTES\nfresh,new memo\n");
  struct Case {
    const char* what;
    std::string args;  // after "create OLD.DBF"
    int status;
    std::string output;
    std::vector<std::string> rows;   // of OLD.DBF afterwards, empty: the old table unchanged
    std::vector<std::string> files;  // in the directory afterwards
  } cases[] = {
      {"refused",
       "'NAME C 8'",
       2,
       "q7db: OLD.DBF exists: give --force to replace it\n",
       {},
       {"OLD.DBF", "OLD.DBT", "new.csv"}},
      {"refused, from a CSV",
       "'NAME C 8, NOTES M' --from " + path("new.csv"),
       2,
       "q7db: OLD.DBF exists: give --force to replace it\n",
       {},
       {"OLD.DBF", "OLD.DBT", "new.csv"}},
      {"forced, no memo fields", "'NAME C 8' --force", 0, "", {}, {"OLD.DBF", "new.csv"}},
      {"forced, memo fields",
       "'NAME C 8, NOTES M' --from " + path("new.csv") + " --force",
       0,
       "",
       {"1| |fresh|new memo"},
       {"OLD.DBF", "OLD.DBT", "new.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeOldTable("OLD.DBF");
    const std::string table = readBytes(path("OLD.DBF")), memo = readBytes(path("OLD.DBT"));
    int status = -1;
    EXPECT_EQ(q7db("create " + path("OLD.DBF") + " " + c.args, &status), c.output);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) {
      EXPECT_TRUE(readBytes(path("OLD.DBF")) == table) << "the table changed";
      EXPECT_TRUE(readBytes(path("OLD.DBT")) == memo) << "the memo file changed";
    } else {
      EXPECT_EQ(dbfreadRows(path("OLD.DBF")), c.rows);
    }
    EXPECT_EQ(filesHere(), c.files);
    std::remove(path("OLD.DBT").c_str());
  }
  // A memo file left without its table is not overwritten either.
  writeBytes(path("STRAY.DBT"), "memo blocks of a table gone");
  int status = -1;
  EXPECT_EQ(q7db("create " + path("STRAY.DBF") + " 'NAME C 8, NOTES M'", &status),
            "q7db: STRAY.DBT exists: give --force to replace it\n");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(readBytes(path("STRAY.DBT")), "memo blocks of a table gone");
}

// Killed at each of its syncs in turn, a forced create leaves under the table's name either
// the old table with its memo file or the new one with its own; while neither is in place
// the old pair waits whole beside it.
TEST_F(CsvTablesTest, AForcedCreateStoppedHalfWayLeavesAWholePair) {
  writeBytes(path("new.csv"), "NAME,NOTES\nfresh,new memo\n");
  const std::vector<std::string> fresh = {"1| |fresh|new memo"};
  bool finished = false;
  for (int n = 1; n <= 20 && !finished; ++n) {
    SCOPED_TRACE("killed after sync " + std::to_string(n));
    for (const std::string& name : filesHere())
      if (name != "new.csv") std::remove(path(name).c_str());
    makeOldTable("OLD.DBF");
    const std::vector<std::string> old = dbfreadRows(path("OLD.DBF"));
    const std::string table = readBytes(path("OLD.DBF")), memo = readBytes(path("OLD.DBT"));
    int status = -1;
    q7db("create " + path("OLD.DBF") + " 'NAME C 8, NOTES M' --force --from " + path("new.csv"),
         &status, "fsync:" + std::to_string(n) + ":KILL");
    finished = status == 0;
    if (!finished) {
      EXPECT_NE(status, 2);
    }
    if (std::filesystem::exists(path("OLD.DBF"))) {
      const std::vector<std::string> rows = dbfreadRows(path("OLD.DBF"));
      EXPECT_TRUE(rows == old || rows == fresh) << (rows.empty() ? "no records" : rows.front());
      if (rows == old) {
        EXPECT_TRUE(readBytes(path("OLD.DBT")) == memo) << "the old table has another memo file";
      }
    } else {
      EXPECT_TRUE(readBytes(path(".q7old-OLD.DBF")) == table) << "no whole old table aside";
      EXPECT_TRUE(readBytes(path(".q7old-OLD.DBT")) == memo) << "no whole old memo file aside";
      // The next create says where the old table waits, rather than making a new one.
      const std::string said = q7db("create " + path("OLD.DBF") + " 'NAME C 8'", &status);
      EXPECT_NE(said.find(".q7old-OLD.DBF holds the table"), std::string::npos) << said;
      EXPECT_EQ(status, 2);
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"OLD.DBF", "OLD.DBT", "new.csv"}));
}

// The first line names the columns, in any order and case; --no-header reads by position. A
// quote inside a field that does not begin with one is kept.
TEST_F(CsvTablesTest, TheHeaderLineSaysWhichColumnFillsWhichField) {
  struct Case {
    std::string csv;
    const char* options;
    std::string rows;   // of the table made
    std::string error;  // or the line on standard error after the CSV's name
  } cases[] = {
      {"CITY,NAME\nLeeds,bolt\nYork,nut\n", "", "1| |bolt|Leeds\n2| |nut|York", ""},
      {" city ,Name\r\nLeeds,bolt\r\n", "", "1| |bolt|Leeds", ""},
      {"\xEF\xBB\xBFNAME,CITY\nbolt,Leeds\n", "", "1| |bolt|Leeds", ""},
      {"NAME,CITY\n", "", "", ""},
      {"_deleted,CITY,NAME\n*,Leeds,bolt\n,York,nut\n", "", "1|*|bolt|Leeds\n2| |nut|York", ""},
      {"bolt,Leeds\n", " --no-header", "1| |bolt|Leeds", ""},
      {"NAME,CITY\nbolt,Leeds\n", " --no-header", "1| |NAME|CITY\n2| |bolt|Leeds", ""},
      {"NAME,CITY\nsay \"hi\" now,x\"y\n\"ab\"c\"d,\"\"\n", "",
       "1| |say \"hi\" now|x\"y\n2| |abc\"d|", ""},
      {"NAME,CITY,COLOR\nbolt,Leeds,red\n", "", "",
       "the header names COLOR, which is no field of the table"},
      {"NAME\nbolt\n", "", "", "the header names no column for the field CITY"},
      {"NAME,CITY,name\nbolt,Leeds,nut\n", "", "", "the header names NAME twice"},
      {"NAME,,CITY\nbolt,,Leeds\n", "", "", "the header gives column 2 no name"},
      {"", "", "", "no header line naming the columns (--no-header reads values only)"},
      {"NAME,CITY\nbolt\n", "", "", "row 2: 1 values for 2 columns"},
      {"_DELETED,NAME,CITY\nx,bolt,Leeds\n", "", "", "row 2: not * or blank for _DELETED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    writeBytes(path("in.csv"), c.csv);
    std::remove(path("T.DBF").c_str());
    int status = -1;
    const std::string out = q7db(
        "create " + path("T.DBF") + " 'NAME C 14, CITY C 8' --from " + path("in.csv") + c.options,
        &status);
    if (!c.error.empty()) {
      EXPECT_EQ(out, "q7db: " + path("in.csv") + ": " + c.error + "\n");
      EXPECT_EQ(status, 2);
      EXPECT_FALSE(std::filesystem::exists(path("T.DBF")));
      continue;
    }
    EXPECT_EQ(out, "");
    EXPECT_EQ(status, 0);
    std::string rows;
    for (const std::string& row : dbfreadRows(path("T.DBF")))
      rows += (rows.empty() ? "" : "\n") + row;
    EXPECT_EQ(rows, c.rows);
  }
}

// export --deleted writes the marks in a _DELETED column, which create reads back: the copy
// has the same records with the same marks.
TEST_F(CsvTablesTest, DeletionMarksSurviveExportAndCreate) {
  makeDatabase(
      path("T.DBF"), {{"NAME", 'C', 8, 0}, {"QTY", 'N', 5, 0}, {"NOTES", 'M', 10, 0}},
      {{"bolt", "10", "kept"}, {"*nut", "3", "gone"}, {"washer", "", ""}, {"*gear", "7", ""}});
  int status = -1;
  EXPECT_EQ(q7db("export " + path("T.DBF") + " --deleted " + path("t.csv"), &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(
      readBytes(path("t.csv")),
      "_DELETED,NAME,QTY,NOTES\r\n,bolt,10,kept\r\n*,nut,3,gone\r\n,washer,,\r\n*,gear,7,\r\n");
  EXPECT_EQ(
      q7db("create " + path("C.DBF") + " 'NAME C 8, QTY N 5, NOTES M' --from " + path("t.csv"),
           &status),
      "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(dbfreadRows(path("C.DBF")), dbfreadRows(path("T.DBF")));
  EXPECT_EQ(dbfreadRows(path("C.DBF"))[1], "2|*|nut|3|gone");
}

}  // namespace
}  // namespace q7::engine::test
