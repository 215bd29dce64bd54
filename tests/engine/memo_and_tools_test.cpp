// Memo texts as the memo buffer gets them, the default error texts, and the q7db storage
// verbs on files of our own and of other tools.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/dbt_file.h"
#include "engine_fixture.h"

namespace q7::engine::test {
namespace {

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 6, 0}, {"NOTES", 'M', 10, 0}};

class MemoTest : public EngineTest {};

TEST_F(MemoTest, TextsEndAtTheirMarkWithSoftBreaksKept) {
  const std::string soft = "one \x8D\x0Atwo \xAD\x0D\x0Athree\r\nfour";
  makeDatabase(
      path("M.DBF"), kFields,
      {{"a", soft}, {"b", std::string(511, 'y')}, {"c", ""}, {"d", std::string(1500, 'z')}});
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(path("M.DBF")), kStatusOk);
  struct Case {
    std::string reference;
    std::string text;
  } cases[] = {{"         1", soft},
               {"         2", std::string(511, 'y')},
               {"          ", ""},
               {"0", ""},
               {"         4", std::string(1500, 'z')},
               {"4", std::string(1500, 'z')}};
  for (const Case& c : cases) {
    EXPECT_EQ(rm.readMemo(0, c.reference), kStatusOk) << c.reference;
    EXPECT_EQ(rm.memoBuffer(0), c.text + "\x1A");
  }
  for (const char* bad : {"        x1", "1 2", "   4294967296"}) {
    EXPECT_EQ(rm.readMemo(0, bad), 4) << bad;
    int code = 0;
    rm.errorDetail(code);
    EXPECT_EQ(code, detail::kBadMemoReference);
  }
  EXPECT_EQ(rm.readMemo(0, "        99"), 2);
}

TEST_F(MemoTest, AMemoWithoutItsEndIsDamageAndALongOneIsCut) {
  makeDatabase(path("M.DBF"), kFields, {{"a", "short"}});
  std::string dbt = readBytes(path("M.DBT"));
  // The text runs to the end of the file without an end mark.
  std::string noEnd = dbt.substr(0, 512) + std::string(700, 'q');
  writeBytes(path("M.DBT"), noEnd);
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(path("M.DBF")), kStatusOk);
  EXPECT_EQ(rm.readMemo(0, "1"), 2) << rm.errorMessage();
  int code = 0;
  rm.errorDetail(code);
  EXPECT_EQ(code, detail::kMemoWithoutEnd);
  // A text longer than the memo buffer fills it and says so.
  writeBytes(path("M.DBT"),
             dbt.substr(0, 512) + std::string(kMemoBufferSize + 600, 'q') + "\x1A\x1A");
  EXPECT_EQ(rm.readMemo(0, "1"), kStatusNote);
  EXPECT_EQ(rm.memoBuffer().size(), kMemoBufferSize);
  EXPECT_EQ(rm.memoBuffer().back(), '\x1A');
  // Without its memo file the table is not opened: its memo references would point nowhere.
  std::remove(path("M.DBT").c_str());
  RecordManager again;
  EXPECT_NE(again.openDatabase(path("M.DBF"), OpenFor::reading), kStatusOk);
  EXPECT_EQ(again.errorMessage(),
            "M.DBF: its memo file M.DBT is missing (the table has memo fields)");
}

// Entry k: title, detail count, then start/length pairs pointing at texts in the same entry.
TEST(ErrorTexts, LayoutPointsAtEveryDetail) {
  const auto texts = defaultErrorTexts();
  const std::vector<std::vector<std::string>> expected = {
      {},
      {"Disk Error", ": disk full", ": read failed", ": write failed",
       ": in use by another program", ": no writes after a failed write"},
      {"Damaged", ": not a dBASE III file", ": bad header", ": record count wrong",
       ": bad field table", ": bad memo file", ": memo has no end", ": bad index header",
       ": bad index block", ": index loops", ": bad record number"},
      {"File Error", ": not found", ": access denied", ": cannot create"},
      {"Refused", ": no such data file", ": no such record", ": no index open", ": bad key",
       ": key not built", ": no memo file", ": bad memo reference", ": opened read only",
       ": bad field"},
      {"Too Large", ": database too large", ": index too large"}};
  for (int k = 1; k <= 5; ++k) {
    const std::string& e = texts[static_cast<std::size_t>(k)];
    std::string title = e.substr(0, 10);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    std::vector<std::string> got = {title};
    int n = static_cast<unsigned char>(e[10]);
    for (int d = 1; d <= n; ++d) {
      int start = static_cast<unsigned char>(e[static_cast<std::size_t>(12 + 2 * (d - 1))]);
      int length = static_cast<unsigned char>(e[static_cast<std::size_t>(13 + 2 * (d - 1))]);
      ASSERT_LE(static_cast<std::size_t>(start - 1 + length), e.size());
      got.push_back(
          e.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
    }
    EXPECT_EQ(got, expected[static_cast<std::size_t>(k)]);
    EXPECT_LE(e.size(), 255u);
  }
}

class ToolsTest : public EngineTest {
 protected:
  std::string q7db(const std::string& args, int* status) {
    return run(q7::test::programPath("q7db") + " " + args + " 2>&1", status);
  }
};

TEST_F(ToolsTest, CreateFromCsvDumpIndexKeysCheck) {
  writeBytes(path("in.csv"),
             "name,price,ordered,active,notes\n"
             "Smith,12.5,19970909,T,\"two\nlines\"\n"
             "\"O\"\"Hara, J\",-3,1999-12-31,n,\n"
             "brown,,,,\n");
  int status = -1;
  std::string out =
      q7db("create " + path("C.DBF") +
               " 'NAME C 12, PRICE N 8 2, ORDERED D, ACTIVE L, NOTES M' --from " + path("in.csv"),
           &status);
  ASSERT_EQ(status, 0) << out;
  out = q7db("dump " + path("C.DBF"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(
      out,
      "records: 3\n"
      "field: NAME C 12 0\nfield: PRICE N 8 2\nfield: ORDERED D 8 0\nfield: ACTIVE L 1 0\nfield: "
      "NOTES M 10 0\n"
      "record: 1\ndeleted: N\nNAME: \"Smith       \"\nPRICE: \"   12.50\"\nORDERED: \"19970909\"\n"
      "ACTIVE: \"T\"\nNOTES: \"         1\"\nNOTES.memo: \"two\\x0D\\x0Alines\"\n"
      "record: 2\ndeleted: N\nNAME: \"O\\\"Hara, J   \"\nPRICE: \"   -3.00\"\nORDERED: "
      "\"19991231\"\n"
      "ACTIVE: \"N\"\nNOTES: \"          \"\nNOTES.memo: \"\"\n"
      "record: 3\ndeleted: N\nNAME: \"brown       \"\nPRICE: \"        \"\nORDERED: \"        \"\n"
      "ACTIVE: \" \"\nNOTES: \"          \"\nNOTES.memo: \"\"\n");
  out = q7db("index " + path("C.DBF") + " 'UPPER(NAME)' " + path("C.NDX"), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "type: C\nlength: 12\nentries: 3\n");
  out = q7db("keys " + path("C.NDX"), &status);
  EXPECT_EQ(out,
            "expression: UPPER(NAME)\ntype: C\nlength: 12\nunique: 0\n"
            "3 \"BROWN       \"\n2 \"O\\\"HARA, J   \"\n1 \"SMITH       \"\n");
  out = q7db("check " + path("C.NDX") + " " + path("C.DBF"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "order: case-sensitive\nentries: 3\ncheck: ok\n");
  out = q7db("index " + path("C.DBF") + " ORDERED " + path("D.NDX"), &status);
  out = q7db("keys " + path("D.NDX") + " --dbf " + path("C.DBF"), &status);
  EXPECT_EQ(out, "expression: ORDERED\ntype: D\nlength: 8\nunique: 0\n3 0\n1 2450701\n2 2451544\n");
  // Without --dbf the database beside the index tells a date key from a number.
  EXPECT_EQ(q7db("keys " + path("D.NDX"), &status).substr(0, 28), "expression: ORDERED\ntype: D\n");
  out = q7db("index " + path("C.DBF") + " PRICE " + path("P.NDX"), &status);
  EXPECT_EQ(q7db("keys " + path("P.NDX"), &status).substr(0, 26), "expression: PRICE\ntype: N\n");
  // An index that disagrees with its data fails the check.
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(path("C.DBF")), kStatusOk);
  rm.recordBuffer().replace(0, 5, "Zebra");
  ASSERT_EQ(rm.writeRecord(0, 3), kStatusOk);
  ASSERT_EQ(rm.closeDatabase(), kStatusOk);
  out = q7db("check " + path("C.NDX") + " " + path("C.DBF"), &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out,
            "record 3: key \"BROWN       \" should be \"ZEBRA       \"\norder: "
            "case-sensitive\nentries: 3\ncheck: failed\n");
}

TEST_F(ToolsTest, BadArgumentsAndDamagedFilesAreOneLineAndStatus2) {
  writeBytes(path("BAD.DBF"), "x" + std::string(39, '\0'));
  writeBytes(path("bad.csv"), "1,2\n");
  makeDatabase(path("OK.DBF"), kFields, {});
  std::string longKey = "NAME";  // 504 characters
  for (int i = 0; i < 100; ++i) longKey += "+NAME";
  struct Case {
    std::string args;
    std::string line;
  } cases[] = {
      {"dump", "q7db: usage: q7db dump FILE.DBF | FILE.SLT"},
      {"dump " + path("BAD.DBF"),
       "q7db: " + path("BAD.DBF") +
           ": not a dBASE III file (version byte 78h); this suite reads dBASE III tables (version "
           "byte 03h, or 83h with a .DBT memo file)"},
      {"dump " + path("NONE.DBF"), "q7db: " + path("NONE.DBF") + ": file not found"},
      {"keys " + path("BAD.DBF"), "q7db: " + path("BAD.DBF") + ": index header missing"},
      {"index " + path("OK.DBF") + " " + longKey + " " + path("OK.NDX"),
       "q7db: " + path("OK.NDX") + ": a key expression is 1 to 487 characters long"},
      {"create " + path("N.DBF") + " 'NAME X 3'",
       "q7db: bad field \"NAME X 3\" (NAME TYPE [WIDTH [DECIMALS]])"},
      {"create " + path("N.DBF") + " 'NAME C'",
       "q7db: bad field \"NAME C\" (NAME TYPE [WIDTH [DECIMALS]])"},
      {"create " + path("N.DBF") + " 'A C 3' --from " + path("bad.csv") + " --no-header",
       "q7db: " + path("bad.csv") + ": row 1: 2 values for 1 fields"},
  };
  for (const Case& c : cases) {
    int status = -1;
    std::string out = q7db(c.args, &status);
    EXPECT_EQ(status, 2) << c.args;
    EXPECT_EQ(out, c.line + "\n");
  }
}

// A table survives export and create with every value: blanks, quotes, commas, line breaks
// in memos, CP437 bytes, numbers to their last digit. The CSV is UTF-8 unless --raw.
TEST_F(ToolsTest, ExportedTablesComeBackWhole) {
  const std::string spec = "NAME C 12, PRICE N 20 4, ORDERED D, ACTIVE L, NOTES M";
  const std::vector<FieldSpec> fields = {{"NAME", 'C', 12, 0},
                                         {"PRICE", 'N', 20, 4},
                                         {"ORDERED", 'D', 8, 0},
                                         {"ACTIVE", 'L', 1, 0},
                                         {"NOTES", 'M', 10, 0}};
  makeDatabase(
      path("T.DBF"), fields,
      {{"Sm,ith \"Jr\"", "123456789012345.1234", "19970909", "T", "two\r\nlines, \"quoted\""},
       {"  caf\x82 \xC9", "-0.5000", "        ", " ", ""},
       {"", "", "20240229", "?", "\xB0\xB1\xB2\r\n\r\n"},
       {"*gone", "1", "20000101", "F", "deleted"}});
  int status = -1;
  EXPECT_EQ(q7db("export " + path("T.DBF") + " " + path("t.csv"), &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(
      readBytes(path("t.csv")),
      "NAME,PRICE,ORDERED,ACTIVE,NOTES\r\n"
      "\"Sm,ith \"\"Jr\"\"\",123456789012345.1234,1997-09-09,T,\"two\r\nlines, \"\"quoted\"\"\"\r\n"
      "  caf\xC3\xA9 \xE2\x95\x94,-0.5000,,,\r\n"
      ",,2024-02-29,?,\"\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\r\n\r\n\"\r\n");
  EXPECT_EQ(q7db("create " + path("C.DBF") + " '" + spec + "' --from " + path("t.csv"), &status),
            "");
  ASSERT_EQ(status, 0);
  // The copy holds the same stored texts and memos; the record marked for deletion stays out.
  std::vector<std::string> original = engineRows(path("T.DBF"));
  original.pop_back();
  EXPECT_EQ(engineRows(path("C.DBF")), original);
  // With --deleted the marked record is written too; --raw keeps the CP437 bytes.
  const std::string all = q7db("export " + path("T.DBF") + " --deleted --raw", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(all.find("gone,1,2000-01-01,F,deleted\r\n"), std::string::npos);
  EXPECT_NE(all.find("  caf\x82 \xC9,"), std::string::npos);
  writeBytes(path("raw.csv"), all);
  EXPECT_EQ(q7db("create " + path("R.DBF") + " '" + spec + "' --from " + path("raw.csv") + " --raw",
                 &status),
            "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(engineRows(path("R.DBF")).size(), 4u);
  // A character CP437 has no form for is refused, and a failed export leaves no file behind.
  writeBytes(path("euro.csv"), "NAME,PRICE,ORDERED,ACTIVE,NOTES\n\xE2\x82\xAC,,,,\n");
  EXPECT_EQ(q7db("create " + path("E.DBF") + " '" + spec + "' --from " + path("euro.csv"), &status),
            "q7db: " + path("euro.csv") + ": row 2: the character U+20AC has no CP437 form\n");
  EXPECT_EQ(status, 2);
  // Infinity and NaN are no numbers a field can hold.
  for (const char* value : {"inf", "nan", "-infinity"}) {
    writeBytes(path("inf.csv"),
               std::string("NAME,PRICE,ORDERED,ACTIVE,NOTES\nx,") + value + ",,,\n");
    const std::string said =
        q7db("create " + path("I.DBF") + " '" + spec + "' --from " + path("inf.csv"), &status);
    EXPECT_NE(said.find("not a number for PRICE"), std::string::npos) << value << ": " << said;
    EXPECT_EQ(status, 2) << value;
  }
  EXPECT_EQ(q7db("export " + path("T.DBF") + " /dev/full/x.csv", &status),
            "q7db: /dev/full/x.csv: cannot write\n");
  EXPECT_EQ(status, 2);
}

// The export's file is built afresh beside its name: a link planted under the name it is
// built under is removed, never written through.
TEST_F(ToolsTest, AnExportNeverWritesThroughAPlantedLink) {
  makeDatabase(path("T.DBF"), {{"NAME", 'C', 8, 0}}, {{"alpha"}});
  writeBytes(path("outside.txt"), "keep me");
  std::filesystem::create_symlink(path("outside.txt"), path("t.csv.partial"));
  int status = -1;
  EXPECT_EQ(q7db("export " + path("T.DBF") + " " + path("t.csv"), &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readBytes(path("outside.txt")), "keep me");
  EXPECT_EQ(readBytes(path("t.csv")), "NAME\r\nalpha\r\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path("t.csv.partial"))));
}

// A blank record of a one-field table is a line of its own in the CSV, not an empty line
// that a create would pass over.
TEST_F(ToolsTest, BlankRecordsOfAOneFieldTableComeBack) {
  makeDatabase(path("T.DBF"), {{"NAME", 'C', 8, 0}}, {{"alpha"}, {""}, {"beta"}, {""}});
  int status = -1;
  EXPECT_EQ(q7db("export " + path("T.DBF") + " " + path("t.csv"), &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readBytes(path("t.csv")), "NAME\r\nalpha\r\n\"\"\r\nbeta\r\n\"\"\r\n");
  EXPECT_EQ(q7db("create " + path("C.DBF") + " 'NAME C 8' --from " + path("t.csv"), &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(engineRows(path("C.DBF")), engineRows(path("T.DBF")));
}

// A create that fails part way (a bad row) leaves no file behind, and an existing table as it
// was: the new table is made beside it and moved over it only when whole.
TEST_F(ToolsTest, AFailedCreateLeavesNothingBehind) {
  writeBytes(path("bad.csv"), "NAME,NOTES\nok,text\ntoo long a name,x\n");
  int status = -1;
  q7db("create " + path("NEW.DBF") + " 'NAME C 6, NOTES M' --from " + path("bad.csv"), &status);
  EXPECT_EQ(status, 2);
  makeDatabase(path("OLD.DBF"), kFields, {{"kept", "memo"}});
  const std::string table = readBytes(path("OLD.DBF")), memo = readBytes(path("OLD.DBT"));
  q7db("create " + path("OLD.DBF") + " 'NAME C 6, NOTES M' --force --from " + path("bad.csv"),
       &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(readBytes(path("OLD.DBF")), table);
  EXPECT_EQ(readBytes(path("OLD.DBT")), memo);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OLD.DBF", "OLD.DBT", "bad.csv"}));
}

// While a q7 session has a table open, q7db's writing verbs refuse it with a clear line and
// leave the table and its index as they were.
TEST_F(ToolsTest, WritingVerbsRefuseATableInUse) {
  makeDatabase(path("USED.DBF"), {{"NAME", 'C', 6, 0}}, {{"a"}, {"b"}, {"c"}});
  int status = -1;
  q7db("index " + path("USED.DBF") + " NAME " + path("NAME.NDX"), &status);
  ASSERT_EQ(status, 0);
  const std::string table = readBytes(path("USED.DBF")), index = readBytes(path("NAME.NDX"));
  const std::string screens = path("screens.txt");
  const std::string session = "Q7_HOME=" + path("home") + " " + std::string(Q7_BIN_DIR) +
                              "/q7 --headless --screens " + screens + " " + path("USED.DBF");
  FILE* keys = ::popen(session.c_str(), "w");
  ASSERT_NE(keys, nullptr);
  // The session holds the table once it waits for its first key.
  for (int i = 0; i < 500 && readBytes(screens).empty(); ++i) ::usleep(10000);
  ASSERT_FALSE(readBytes(screens).empty());
  // Not even --force replaces it.
  EXPECT_EQ(q7db("create " + path("USED.DBF") + " 'NAME C 6' --force", &status),
            "q7db: " + path("USED.DBF") + ": in use by another program\n");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(q7db("index " + path("USED.DBF") + " NAME " + path("NAME.NDX"), &status),
            "q7db: " + path("USED.DBF") + ": in use by another program\n");
  EXPECT_EQ(status, 2);
  std::fputs("{Esc}", keys);
  EXPECT_EQ(::pclose(keys), 0);
  EXPECT_EQ(readBytes(path("USED.DBF")), table);
  EXPECT_EQ(readBytes(path("NAME.NDX")), index);
  // Once the session has ended the verbs work again.
  EXPECT_EQ(q7db("create " + path("USED.DBF") + " 'NAME C 6' --force", &status), "");
  EXPECT_EQ(status, 0);
}

// Tables of other xBase formats are refused with what they are and what is read, in q7db and
// q7 alike: one line on standard error, exit status 2.
TEST_F(ToolsTest, OtherFormatsAreNamedWhenRefused) {
  makeDatabase(path("GOOD.DBF"), {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 8, 2}}, {{"a", "1"}});
  const std::string good = readBytes(path("GOOD.DBF"));
  const std::string reads =
      "; this suite reads dBASE III tables (version byte 03h, or 83h with a .DBT memo file)";
  const std::string text =
      "a text file, not a dBASE III table (a CSV file becomes one with q7db "
      "create TABLE.DBF FIELDSPEC --from FILE.csv)";
  auto withVersion = [&](unsigned char version) {
    std::string bytes = good;
    bytes[0] = static_cast<char>(version);
    return bytes;
  };
  std::string floatField = good;
  floatField[32 + 32 + 11] = 'F';  // the second field's type byte
  std::string noFields = good.substr(0, 32) + "\x0D\x1A";
  noFields[8] = 33;
  noFields[9] = 0;
  noFields[4] = noFields[5] = noFields[6] = noFields[7] = 0;
  makeDatabase(path("MEMO.DBF"), kFields, {{"a", "text"}});
  std::remove(path("MEMO.DBT").c_str());
  struct Case {
    std::string file, bytes, line;
  } cases[] = {
      {"VFP.DBF", withVersion(0x30), "a Visual FoxPro table (version byte 30h)" + reads},
      {"FOXBASE.DBF", withVersion(0xFB),
       "a FoxBase table with a memo file (version byte FBh)" + reads},
      {"DB4MEMO.DBF", withVersion(0x8B),
       "a dBASE IV table with a memo file (version byte 8Bh)" + reads},
      {"DB7.DBF", withVersion(0x04), "a dBASE IV or later table (version byte 04h)" + reads},
      {"FOX2.DBF", withVersion(0xF5),
       "a FoxPro 2 table with a memo file (version byte F5h)" + reads},
      {"FLOAT.DBF", floatField,
       "field AMOUNT has type F (floating point, dBASE IV), which dBASE III tables do not have"},
      {"EMPTY.DBF", noFields, "a table with no fields"},
      {"MEMO.DBF", "", "its memo file MEMO.DBT is missing (the table has memo fields)"},
      // Text, whatever its first byte spells as a version ("C" is 43h), long or short.
      {"LONG.DBF", "CUSTNO,NAME,COMPANY,CITY,STATE,ZIP,SINCE,BALANCE\r\n1,Ann,,,,,,\r\n", text},
      {"SHORT.DBF", "a,b\n1,2\n", text},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) writeBytes(path(c.file), c.bytes);
    int status = -1;
    EXPECT_EQ(q7db("dump " + path(c.file), &status),
              "q7db: " + path(c.file) + ": " + c.line + "\n");
    EXPECT_EQ(status, 2) << c.file;
    const std::string out = run("Q7_HOME=" + path("home") + " " + std::string(Q7_BIN_DIR) +
                                    "/q7 --headless --keys /dev/null " + path(c.file) + " 2>&1",
                                &status);
    EXPECT_EQ(out, "q7: " + path(c.file) + ": " + c.line + "\n");
    EXPECT_EQ(status, 2) << c.file;
  }
}

// Q7_FAULTS reaches the program: the failure it injects is the one reported, and a value
// that cannot be read stops the program before it does anything.
TEST_F(ToolsTest, FaultsFromTheEnvironmentAreInjected) {
  makeDatabase(path("OK.DBF"), kFields, {});
  struct Case {
    std::string faults;
    std::string args;
    std::string line;
  } cases[] = {
      {"write:1:ENOSPC", "create " + path("N.DBF") + " 'A C 3'",
       "q7db: " + path("N.DBF") + ": disk full"},
      {"create:1:EACCES", "create " + path("N.DBF") + " 'A C 3'",
       "q7db: " + path("N.DBF") + ": cannot create"},
      {"fsync:1:EIO", "index " + path("OK.DBF") + " NAME " + path("OK.NDX"),
       "q7db: " + path("OK.NDX") + ": cannot write"},
      {"write:1", "dump " + path("OK.DBF"),
       "q7db: Q7_FAULTS: bad rule \"write:1\" (OP:N[+]:ERRNO[:BYTES][@TEXT])"},
  };
  for (const Case& c : cases) {
    int status = -1;
    std::string out =
        run("Q7_FAULTS=" + c.faults + " " + std::string(Q7_BIN_DIR) + "/q7db " + c.args + " 2>&1",
            &status);
    EXPECT_EQ(status, 2) << c.faults;
    EXPECT_EQ(out, c.line + "\n") << c.faults;
  }
}

// A directory where a file is expected is refused in one wording by every verb and by q7,
// naming it as it was typed (with its directories, and its trailing slash).
TEST_F(ToolsTest, ADirectoryIsRefusedInOneWordingNamedAsTyped) {
  std::filesystem::create_directory(path("sub"));
  std::filesystem::create_directory(path("DATA.DBF"));
  const std::string q7 = "Q7_HOME=" + path("home") + " " + std::string(Q7_BIN_DIR) +
                         "/q7 --headless --keys /dev/null ";
  for (const std::string& dir : {path("sub"), path("sub") + "/", path("DATA.DBF")}) {
    SCOPED_TRACE(dir);
    const std::string line = dir + ": a directory, not a file\n";
    for (const std::string& args : {"dump " + dir, "export " + dir, "create " + dir + " 'A C 3'",
                                    "create " + path("N.DBF") + " 'A C 3' --from " + dir}) {
      int status = -1;
      EXPECT_EQ(q7db(args, &status), "q7db: " + line) << args;
      EXPECT_EQ(status, 2) << args;
    }
    int status = -1;
    EXPECT_EQ(run(q7 + dir + " 2>&1", &status), "q7: " + line);
    EXPECT_EQ(status, 2);
  }
  EXPECT_FALSE(std::filesystem::exists(path("N.DBF")));
}

// create makes no table that q7 then refuses, and says why as q7 does; a limit it names
// comes with the range allowed.
TEST_F(ToolsTest, CreateRefusesWhatQ7WouldRefuseWithTheRangeAllowed) {
  std::string rows;
  for (int i = 0; i < 65535; ++i) rows += "x\n";
  writeBytes(path("most.csv"), rows);
  writeBytes(path("over.csv"), rows + "y\n");
  std::string fields149;
  for (int i = 1; i <= 149; ++i) fields149 += (i > 1 ? ", F" : "F") + std::to_string(i) + " C 1";
  struct Case {
    std::string args, line;
  } cases[] = {
      {"create " + path("LONGNAME9.DBF") + " 'A C 1'",
       "the database's name LONGNAME9.DBF is not a DOS name of 1 to 8 characters"},
      {"create " + path("OVER.DBF") + " 'A C 1' --from " + path("over.csv") + " --no-header",
       path("OVER.DBF") +
           ": 65536 records; the suite numbers records with 16 bits and handles 0 to 65535"},
      {"create " + path("WIDE.DBF") + " '" + fields149 + "'",
       path("WIDE.DBF") + ": 149 fields; the suite handles 1 to 148"},
      {"create " + path("W.DBF") + " 'B C 255'",
       path("W.DBF") + ": field B: a character field may be 1 to 254 characters wide"},
      {"create " + path("W.DBF") + " 'B C 0'",
       path("W.DBF") + ": field B: a character field may be 1 to 254 characters wide"},
      {"create " + path("W.DBF") + " 'B N 21'",
       path("W.DBF") + ": field B: a number field may be 1 to 20 characters wide"},
      {"create " + path("W.DBF") + " 'B N 5 5'",
       path("W.DBF") + ": field B: a number field 5 wide may have 0 to 4 decimals"},
      {"create " + path("W.DBF") + " 'B N 20 16'",
       path("W.DBF") + ": field B: a number field 20 wide may have 0 to 15 decimals"},
      {"create " + path("W.DBF") + " 'LONGFIELDNAME C 3'",
       path("W.DBF") + ": bad field name \"LONGFIELDNAME\" (1 to 10 letters, digits or _, "
                       "beginning with a letter)"},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(q7db(c.args, &status), "q7db: " + c.line + "\n");
    EXPECT_EQ(status, 2) << c.args;
  }
  for (const char* name : {"LONGNAME9.DBF", "OVER.DBF", "WIDE.DBF", "W.DBF"})
    EXPECT_FALSE(std::filesystem::exists(path(name))) << name;

  // What q7 says of a table with the long name, and that the most records it takes are made
  // and opened.
  int status = -1;
  q7db("create " + path("MOST.DBF") + " 'A C 1' --from " + path("most.csv") + " --no-header",
       &status);
  ASSERT_EQ(status, 0);
  std::filesystem::copy_file(path("MOST.DBF"), path("LONGNAME9.DBF"));
  const std::string q7 =
      "Q7_HOME=" + path("home") + " " + std::string(Q7_BIN_DIR) + "/q7 --headless ";
  EXPECT_EQ(run("echo '{Esc}' | " + q7 + path("MOST.DBF") + " 2>&1", &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run(q7 + "--keys /dev/null " + path("LONGNAME9.DBF") + " 2>&1", &status),
            "q7: " + cases[0].line + "\n");
  EXPECT_EQ(status, 2);
}

// Each verb's --help is its usage on standard output, exit status 0, whatever else is given.
TEST_F(ToolsTest, EachVerbsHelpIsItsUsage) {
  for (const char* verb :
       {"dump", "keys", "check", "create", "export", "index", "compile", "eval"}) {
    for (const std::string& args :
         {std::string(" --help"), std::string(" -h"), std::string(" X.DBF --help")}) {
      int status = -1;
      const std::string out =
          run(std::string(Q7_BIN_DIR) + "/q7db " + verb + args + " 2>/dev/null", &status);
      EXPECT_EQ(status, 0) << verb << args;
      EXPECT_EQ(out.rfind(std::string("usage: q7db ") + verb + " ", 0), 0u) << out;
    }
  }
}

// create reads a date as export writes it and as the table stores it, and says so of any
// other.
TEST_F(ToolsTest, CreateReadsDatesAsExportWritesThem) {
  writeBytes(path("dates.csv"), "D\n2024-02-29\n20240301\n");
  int status = -1;
  EXPECT_EQ(q7db("create " + path("D.DBF") + " 'D D' --from " + path("dates.csv"), &status), "");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(run(std::string(Q7_BIN_DIR) + "/q7db export " + path("D.DBF")),
            "D\r\n2024-02-29\r\n2024-03-01\r\n");
  for (const char* bad : {"2024-2-29", "2023-02-29", "2024/02/29", "2024-02-2-9"}) {
    writeBytes(path("bad.csv"), std::string("D\n") + bad + "\n");
    EXPECT_EQ(q7db("create " + path("B.DBF") + " 'D D' --from " + path("bad.csv"), &status),
              "q7db: " + path("bad.csv") + ": row 2: not a date (YYYY-MM-DD or YYYYMMDD) for D\n")
        << bad;
    EXPECT_EQ(status, 2);
  }
}

}  // namespace
}  // namespace q7::engine::test
