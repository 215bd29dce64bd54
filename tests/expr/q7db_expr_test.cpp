// q7db compile and eval, as tests and benchmarks outside the project read them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/record_manager.h"
#include "support/commands.h"
#include "support/temp_dir.h"

namespace q7::test {

namespace {

// What one run of the tool left behind: its standard output and its exit status, which stays -1
// until a run has filled it in.
struct ToolRun {
  std::string out;
  int status = -1;
};

// Runs the tool through the shell with its clock set to 2000-01-01 12:00:00, so DATE() has a known
// answer. Each argument is quoted, since equations are full of parentheses, quotes and stars the
// shell would act on. Error output is thrown away, so out holds standard output alone.
ToolRun q7db(const std::vector<std::string>& args) {
  std::string command = "Q7_NOW=20000101120000 " + programPath("q7db");
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " 2>/dev/null";
  ToolRun r;
  r.out = commandOutput(command, &r.status);
  return r;
}

// Gives each test its own directory with a database of two records, the second marked deleted.
class Q7dbExpr : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test works on a half-built
  // database.
  void SetUp() override {
    dbf = (dir / "people.dbf").string();
    std::string error;
    ASSERT_EQ(
        engine::createDatabase(
            dbf,
            {{"NAME", 'C', 10, 0}, {"PRICE", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}},
            error),
        0)
        << error;
    engine::RecordManager rm;
    ASSERT_EQ(rm.openDatabase(dbf), 0);
    // Each image is 27 characters, the widths 10+8+8+1 with nothing between the fields, and
    // RECSIZE() reports the same 27. The second has a quote and a backslash in NAME to test the
    // escapes, and a blank BORN.
    for (const char* image : {"Smith       150.0019860704T", "O\"Hara\\       5.00        N"}) {
      rm.recordBuffer() = image;
      uint32_t recno = 0;
      ASSERT_EQ(rm.appendRecord(0, recno), 0);
    }
    ASSERT_EQ(rm.markDeleted(0, 2), 0);
    // The database is closed before the tool, a process of its own, opens the file.
    ASSERT_EQ(rm.closeDatabase(), 0);
  }
  TempDir dir;
  std::string dbf;
};

}  // namespace

// The code is in postfix order: both numbers come first, then A0 for the multiplication. After F3
// stand the 8 bytes of a number, exponent last; 2 and 3 share the exponent 82 and differ in the
// byte before it. A function is D0 and its number, so LEFT is 33 hex, 51.
TEST_F(Q7dbExpr, CompilesToHexBytesAndAType) {
  EXPECT_EQ(q7db({"compile", "2*3"}).out,
            "code: F3 00 00 00 00 00 00 00 00 82 F3 00 00 00 00 00 00 00 40 82 A0\ntype: N\n");
  ToolRun r = q7db({"compile", "LEFT(NAME,3)", "--dbf", dbf});
  EXPECT_EQ(r.out, "code: F5 43 00 01 F3 00 00 00 00 00 00 00 40 82 D0 33\ntype: C\n");
  EXPECT_EQ(r.status, 0);
  r = q7db({"compile", "NAME"});  // no database: no fields
  EXPECT_EQ(r.out, "parse error: 7 Illegal/No operand found\n");
  EXPECT_EQ(r.status, 1);
  // ABS( and 19 more make 20 open parentheses, and 20 close them. The text is balanced and is
  // still refused.
  EXPECT_EQ(q7db({"compile", "ABS(" + std::string(19, '(') + "1" + std::string(20, ')')}).out,
            "parse error: 14 Unknown parser error\n");
}

// PRICE*2 is 150.00*2 and keeps the 2 decimals of the field. DBF() is the file name people.dbf in
// capitals without its extension. CTOD('')+30 is a valid result with status 0, although day 30 has
// no calendar text.
TEST_F(Q7dbExpr, EvaluatesAgainstARecord) {
  struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"eval", "PRICE*2", "--dbf", dbf, "--rec", "1"}, "type: N\nvalue: 300.00\ndecimals: 2\n"},
      {{"eval", "NAME", "--dbf", dbf, "--rec", "2"},
       "type: C\nvalue: \"O\\\"Hara\\\\   \"\ndecimals: 0\n"},
      {{"eval", "BORN", "--dbf", dbf, "--rec", "1"},
       "type: D\nvalue: 19860704 (2446616)\ndecimals: 0\n"},
      {{"eval", "BORN", "--dbf", dbf, "--rec", "2"}, "type: D\nvalue: blank (0)\ndecimals: 0\n"},
      {{"eval", "OK.AND..NOT.DELETED()", "--dbf", dbf, "--rec", "1"},
       "type: L\nvalue: Y\ndecimals: 0\n"},
      {{"eval", "DELETED()", "--dbf", dbf, "--rec", "2"}, "type: L\nvalue: Y\ndecimals: 0\n"},
      {{"eval", "DBF()+STR(RECNO(),2)+STR(RECCOUNT(),2)+STR(RECSIZE(),3)", "--dbf", dbf, "--rec",
        "2"},
       "type: C\nvalue: \"PEOPLE 2 2 27\"\ndecimals: 0\n"},
      // Without a record the fields are blank.
      {{"eval", "PRICE", "--dbf", dbf}, "type: N\nvalue: 0.00\ndecimals: 2\n"},
      {{"eval", "NAME+'|'", "--dbf", dbf}, "type: C\nvalue: \"          |\"\ndecimals: 0\n"},
      {{"eval", "DATE()"}, "type: D\nvalue: 20000101 (2451545)\ndecimals: 0\n"},
      {{"eval", "CTOD('')+30"}, "type: D\nvalue: out of range (30)\ndecimals: 0\n"},
      {{"eval", "CHR(9)+CHR(255)"}, "type: C\nvalue: \"\\x09\\xFF\"\ndecimals: 0\n"},
      {{"eval", "0*1.50"}, "type: N\nvalue: 0.00\ndecimals: 2\n"},
  };
  for (const auto& c : cases) {
    ToolRun r = q7db(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.status, 0) << c.args[1];
  }
}

// dump and keys quote texts and write numbers as eval does.
TEST_F(Q7dbExpr, DumpAndKeysWriteValuesAsEvalDoes) {
  std::string items = (dir / "items.dbf").string();
  std::string error;
  ASSERT_EQ(engine::createDatabase(items, {{"NAME", 'C', 6, 0}, {"PRICE", 'N', 9, 3}}, error), 0)
      << error;
  engine::RecordManager rm;
  ASSERT_EQ(rm.openDatabase(items), 0);
  // Every image is 15 characters, 6 for NAME and 9 for PRICE. The first puts a quote, a backslash
  // and two unprintable bytes into NAME; the third is wholly blank.
  for (std::string image : {std::string("A\"\\\x01\xE9     0.100"), std::string("Zz       -2.500"),
                            std::string(15, ' '), std::string("mid   12345.678")}) {
    rm.recordBuffer() = image;
    uint32_t recno = 0;
    ASSERT_EQ(rm.appendRecord(0, recno), 0);
  }
  // Marking record 3 deleted does not take it out of an index: both key lists below still have it.
  ASSERT_EQ(rm.markDeleted(0, 3), 0);
  ASSERT_EQ(rm.closeDatabase(), 0);
  EXPECT_EQ(q7db({"dump", items}).out,
            "records: 4\nfield: NAME C 6 0\nfield: PRICE N 9 3\n"
            "record: 1\ndeleted: N\nNAME: \"A\\\"\\\\\\x01\\xE9 \"\nPRICE: \"    0.100\"\n"
            "record: 2\ndeleted: N\nNAME: \"Zz    \"\nPRICE: \"   -2.500\"\n"
            "record: 3\ndeleted: Y\nNAME: \"      \"\nPRICE: \"         \"\n"
            "record: 4\ndeleted: N\nNAME: \"mid   \"\nPRICE: \"12345.678\"\n");
  std::string ndx = (dir / "items.ndx").string();
  ASSERT_EQ(q7db({"index", items, "NAME", ndx}).status, 0);
  // Keys come in byte order, so the blank name is first and "Zz" stands before "mid", capitals
  // being lower than small letters.
  EXPECT_EQ(q7db({"keys", ndx}).out,
            "expression: NAME\ntype: C\nlength: 6\nunique: 0\n"
            "3 \"      \"\n1 \"A\\\"\\\\\\x01\\xE9 \"\n2 \"Zz    \"\n4 \"mid   \"\n");
  // Indexing again to the same path replaces the earlier index.
  ASSERT_EQ(q7db({"index", items, "PRICE/7", ndx}).status, 0);
  // Number keys are ordered by value and written with up to 17 significant digits, enough to tell
  // any two doubles apart. The blank PRICE of record 3 counts as 0 and falls between -2.5/7 and
  // 0.1/7.
  EXPECT_EQ(q7db({"keys", ndx}).out,
            "expression: PRICE/7\ntype: N\nlength: 8\nunique: 0\n"
            "2 -0.35714285714285715\n3 0\n1 0.014285714285714287\n4 1763.6682857142857\n");
}

// Status 1 means the equation failed, and the reason is on standard output, its first words naming
// the stage. 1E30*1E30 is beyond the number range and ends in the trap, while 1/0 is an ordinary
// eval error. Status 2 means the command itself could not be carried out, such as record 3 of 2 or
// --rec without a database, and standard output stays empty.
TEST_F(Q7dbExpr, ReportsFailuresWithTheirExitStatus) {
  struct {
    std::vector<std::string> args;
    const char* out;
    int status;
  } cases[] = {
      {{"eval", "1/0"}, "eval error: 6 Illegal argument value\n", 1},
      {{"eval", "1E30*1E30"}, "trap: 6 Number too big\n", 1},
      {{"eval", "1+"}, "parse error: 10 Too few operands/arguments\n", 1},
      {{"eval", "1", "--rec", "1"}, "", 2},
      {{"eval", "1", "--dbf", dbf, "--rec", "3"}, "", 2},
      {{"eval", "1", "--dbf", dbf, "--rec", "x"}, "", 2},
      {{"eval", "1", "--dbf", (dir / "none.dbf").string()}, "", 2},
      {{"compile", "1", "--rec", "1"}, "", 2},
      {{"compile"}, "", 2},
      {{"eval", "1", "--dbf"}, "", 2},
  };
  for (const auto& c : cases) {
    ToolRun r = q7db(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.status, c.status) << c.args[1];
  }
}

}  // namespace q7::test
