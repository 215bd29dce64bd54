// Memo texts as the memo buffer gets them, the default error texts, and the q7db storage
// verbs on files of our own and of other tools.
#include "engine/dbt_file.h"
#include "engine_fixture.h"

namespace q7::engine::test {
namespace {

const std::vector<FieldSpec> kFields = {{"NAME", 'C', 6, 0}, {"NOTES", 'M', 10, 0}};

class MemoTest : public EngineTest {};

TEST_F(MemoTest, TextsEndAtTheirMarkWithSoftBreaksKept) {
  const std::string soft = "one \x8D\x0Atwo \xAD\x0D\x0Athree\r\nfour";
  makeDatabase(path("M.DBF"), kFields, {{"a", soft}, {"b", std::string(511, 'y')}, {"c", ""}, {"d", std::string(1500, 'z')}});
  RecordManager rm;
  ASSERT_EQ(rm.openDatabase(path("M.DBF")), kStatusOk);
  struct Case {
    std::string reference;
    std::string text;
  } cases[] = {{"         1", soft}, {"         2", std::string(511, 'y')}, {"          ", ""}, {"0", ""},
               {"         4", std::string(1500, 'z')}, {"4", std::string(1500, 'z')}};
  for (const Case& c : cases) {
    EXPECT_EQ(rm.readMemo(0, c.reference), kStatusOk) << c.reference;
    EXPECT_EQ(rm.memoBuffer(0), c.text + "\x1A");
  }
  for (const std::string& bad : {"        x1", "1 2", "   4294967296"}) {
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
  writeBytes(path("M.DBT"), dbt.substr(0, 512) + std::string(kMemoBufferSize + 600, 'q') + "\x1A\x1A");
  EXPECT_EQ(rm.readMemo(0, "1"), kStatusNote);
  EXPECT_EQ(rm.memoBuffer().size(), kMemoBufferSize);
  EXPECT_EQ(rm.memoBuffer().back(), '\x1A');
  // Without its memo file the data stays readable; a memo read says what is missing.
  std::remove(path("M.DBT").c_str());
  RecordManager again;
  ASSERT_EQ(again.openDatabase(path("M.DBF"), OpenFor::reading), kStatusOk);
  EXPECT_EQ(again.readMemo(0, "1"), 4);
  EXPECT_EQ(again.errorMessage(), "M.DBT: memo file not found");
}

// Entry k: title, detail count, then start/length pairs pointing at texts in the same entry.
TEST(ErrorTexts, LayoutPointsAtEveryDetail) {
  const auto texts = defaultErrorTexts();
  const std::vector<std::vector<std::string>> expected = {
      {},
      {"Disk Error", ": disk full", ": read failed", ": write failed", ": in use by another program",
       ": no writes after a failed write"},
      {"Damaged", ": not a dBASE III file", ": bad header", ": record count wrong", ": bad field table",
       ": bad memo file", ": memo has no end", ": bad index header", ": bad index block", ": index loops",
       ": bad record number"},
      {"File Error", ": not found", ": access denied", ": cannot create"},
      {"Refused", ": no such data file", ": no such record", ": no index open", ": bad key", ": key not built",
       ": no memo file", ": bad memo reference", ": opened read only", ": bad field"},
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
      got.push_back(e.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
    }
    EXPECT_EQ(got, expected[static_cast<std::size_t>(k)]);
    EXPECT_LE(e.size(), 255u);
  }
}

class ToolsTest : public EngineTest {
 protected:
  std::string q7db(const std::string& args, int* status) {
    return run(std::string(Q7_BIN_DIR) + "/q7db " + args + " 2>&1", status);
  }
};

TEST_F(ToolsTest, CreateFromCsvDumpIndexKeysCheck) {
  writeBytes(path("in.csv"),
             "name,price,ordered,active,notes\n"
             "Smith,12.5,19970909,T,\"two\nlines\"\n"
             "\"O\"\"Hara, J\",-3,1999-12-31,n,\n"
             "brown,,,,\n");
  int status = -1;
  std::string out = q7db("create " + path("C.DBF") + " 'NAME C 12, PRICE N 8 2, ORDERED D, ACTIVE L, NOTES M' --from " +
                             path("in.csv"),
                         &status);
  ASSERT_EQ(status, 0) << out;
  out = q7db("dump " + path("C.DBF"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "records: 3\n"
            "field: NAME C 12 0\nfield: PRICE N 8 2\nfield: ORDERED D 8 0\nfield: ACTIVE L 1 0\nfield: NOTES M 10 0\n"
            "record: 1\ndeleted: N\nNAME: \"Smith       \"\nPRICE: \"   12.50\"\nORDERED: \"19970909\"\n"
            "ACTIVE: \"T\"\nNOTES: \"         1\"\nNOTES.memo: \"two\\x0D\\x0Alines\"\n"
            "record: 2\ndeleted: N\nNAME: \"O\\\"Hara, J   \"\nPRICE: \"   -3.00\"\nORDERED: \"19991231\"\n"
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
  EXPECT_EQ(out, "record 3: key \"BROWN       \" should be \"ZEBRA       \"\norder: case-sensitive\nentries: 3\ncheck: failed\n");
}

TEST_F(ToolsTest, BadArgumentsAndDamagedFilesAreOneLineAndStatus2) {
  writeBytes(path("BAD.DBF"), std::string(40, 'x'));
  writeBytes(path("bad.csv"), "1,2\n");
  makeDatabase(path("OK.DBF"), kFields, {});
  struct Case {
    std::string args;
    std::string line;
  } cases[] = {
      {"dump", "q7db: usage: q7db dump FILE.DBF"},
      {"dump " + path("BAD.DBF"), "q7db: BAD.DBF: not a dBASE III file"},
      {"dump " + path("NONE.DBF"), "q7db: NONE.DBF: file not found"},
      {"keys " + path("BAD.DBF"), "q7db: BAD.DBF: index header missing"},
      {"create " + path("N.DBF") + " 'NAME X 3'", "q7db: bad field \"NAME X 3\" (NAME TYPE [WIDTH [DECIMALS]])"},
      {"create " + path("N.DBF") + " 'NAME C'", "q7db: bad field \"NAME C\" (NAME TYPE [WIDTH [DECIMALS]])"},
      {"create " + path("N.DBF") + " 'A C 3' --from " + path("bad.csv"), "q7db: " + path("bad.csv") + ": row 1: 2 values for 1 fields"},
  };
  for (const Case& c : cases) {
    int status = -1;
    std::string out = q7db(c.args, &status);
    EXPECT_EQ(status, 2) << c.args;
    EXPECT_EQ(out, c.line + "\n");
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
      {"write:1:ENOSPC", "create " + path("N.DBF") + " 'A C 3'", "q7db: N.DBF: disk full"},
      {"create:1:EACCES", "create " + path("N.DBF") + " 'A C 3'", "q7db: N.DBF: cannot create"},
      {"fsync:1:EIO", "index " + path("OK.DBF") + " NAME " + path("OK.NDX"), "q7db: OK.NDX: cannot write"},
      {"write:1", "dump " + path("OK.DBF"), "q7db: Q7_FAULTS: bad rule \"write:1\" (OP:N[+]:ERRNO[:BYTES])"},
  };
  for (const Case& c : cases) {
    int status = -1;
    std::string out = run("Q7_FAULTS=" + c.faults + " " + std::string(Q7_BIN_DIR) + "/q7db " + c.args + " 2>&1", &status);
    EXPECT_EQ(status, 2) << c.faults;
    EXPECT_EQ(out, c.line + "\n") << c.faults;
  }
}

}  // namespace
}  // namespace q7::engine::test
