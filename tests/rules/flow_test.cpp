// Whole sessions: q7 starts the rules module on a small database, a key script edits rules
// and re-evaluates them; the rules file is compared byte for byte, the data file is read back
// with Perl XBase and every index checked with q7db.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "rules/session.h"
#include "support/independent_reader.h"

namespace q7::test {
namespace {

const char* kFields = "NAME C 12, CITY C 10, QTY N 4, PRICE N 7 2, TOTAL N 9 2, SINCE D, OK L";
const char* kRows =
    "NAME,CITY,QTY,PRICE,TOTAL,SINCE,OK\n"
    "ann smith,Salem,2,1.50,,19860704,T\n"    // 1 keeps every rule
    "BOB JONES,Eugene,12,2.00,,19900101,F\n"  // 2 QTY beyond 10
    ",Bend,3,1.00,,19950505,T\n"              // 3 no name
    "cy young,b3nd,4,0.50,,19990101,F\n"      // 4 CITY must be a capital and three letters
    "dee,Portland,5,1.00,,19991231,T\n"       // 5 keeps every rule, deleted beforehand
    "eve,Ashland,6,1.00,,,T\n";               // 6 a blank date is below any date range

// The rules typed in the editor: NAME required, word capitals, a prompt with a comma and a
// lookup with a CITY column; CITY in capitals under the mask Aaaa with the mask level
// Exceptions and a default; QTY in 1 to 10 with a default; TOTAL = QTY*PRICE; SINCE with a
// date range and a prompt left with Esc.
const char* kEditing =
    "C"
    "{Enter}Y{Enter}W{Enter}{Enter}{Enter}{Enter}{Enter}Full name, please{Enter}C{Enter}"
    "{F5}{F1}{Down}{Enter}ann{Tab}Salem{Enter}bob{Tab}{Enter}{F10}"
    "{Down}{Enter}{Enter}{Enter}C{Enter}{Enter}Aaaa{Enter}E{Enter}Salem{Enter}{Enter}{Enter}"
    "{Down}{Enter}{Enter}{Enter}Y{Enter}1{Enter}10{Enter}1{Enter}{Enter}"
    "{Down}{Down}{Enter}C{Enter}QTY*PRICE{Enter}"
    "{Down}{Enter}{Enter}{Enter}Y{Enter}01/01/1980{Enter}12/31/2030{Enter}{Enter}{Esc}"
    "{F10}";

// The compiled bytes of an equation as q7db compiles it against the database, in the rules
// file's form: the count between blanks, then " n ," for each byte and one blank.
std::string codeLines(const Session& s, const std::string& equation) {
  const std::string out = s.q7db("compile '" + equation + "' --dbf " + s.path("PARTS.DBF"));
  const std::size_t start = out.find("code: ");
  EXPECT_NE(start, std::string::npos) << out;
  std::istringstream hex(out.substr(start + 6, out.find('\n', start) - start - 6));
  std::string bytes;
  int count = 0;
  for (std::string pair; hex >> pair; ++count)
    bytes += " " + std::to_string(std::stoi(pair, nullptr, 16)) + " ,";
  return " " + std::to_string(count) + " \r\n" + bytes + " \r\n";
}

std::string expectedRules(const Session& s) {
  const std::string none = " 0 \r\n \r\n";
  const std::string noLookup = " 0 , 0 , 0 ,,,,,,\r\n";
  return " 7\r\n"
         "NAME\r\n1,3,0,0,1,0,0\r\n\r\n\r\n\r\n" +
         none +
         "\r\nFull name, please\r\n"
         " 2 , 3 , 1 ,CITY,,,,,\x1E"
         "ann\x1FSalem\x1E"
         "bob\r\n"
         "CITY\r\n2,1,0,0,0,0,1\r\nAaaa\r\n\r\n\r\n" +
         none + "Salem\r\n\r\n" + noLookup + "QTY\r\n3,0,1,10,0,2,0\r\n\r\n\r\n\r\n" + none +
         "1\r\n\r\n" + noLookup + "PRICE\r\n4,0,0,0,0,0,0\r\n\r\n\r\n\r\n" + none + "\r\n\r\n" +
         noLookup + "TOTAL\r\n5,0,0,0,0,1,0\r\n\r\n\r\nQTY*PRICE\r\n" + codeLines(s, "QTY*PRICE") +
         "\r\n\r\n" + noLookup +
         "SINCE\r\n6,0,2444240,2462867,0,2,0\r\n99 99 9999\r\n  /  /    \r\n\r\n" + none +
         "\r\n\r\n" + noLookup + "OK\r\n7,0,0,0,0,0,0\r\n\r\n\r\n\r\n" + none + "\r\n\r\n" +
         noLookup;
}

struct RulesFlow : ::testing::Test {
  Session s;
  void SetUp() override {
    s.create(kFields, kRows);
    s.index("UPPER(NAME)", "BYNAME");
    s.index("TOTAL", "BYTOTAL");
  }
};

TEST_F(RulesFlow, RulesTypedInTheEditorAreWrittenExactly) {
  ASSERT_EQ(s.run(std::string(kEditing) + "{Esc}"), 0);
  EXPECT_EQ(s.file("PARTS.RUL"), expectedRules(s));
  // Loaded again, edited nowhere and saved: the same bytes.
  ASSERT_EQ(s.run("C{F10}{Esc}"), 0);
  EXPECT_EQ(s.file("PARTS.RUL"), expectedRules(s));
  const std::string list = s.dumpWith("F i e l d   R u l e s");
  EXPECT_NE(list.find("  5         TOTAL          N:9       Calc"), std::string::npos) << list;
  EXPECT_NE(list.find("Prompt      : Full name, please"), std::string::npos) << list;
  EXPECT_NE(list.find("Lookup      :[None/Choice/Verify/Exceptions] : C"), std::string::npos)
      << list;
  EXPECT_NE(list.find("F5Create/Edit Lookups"), std::string::npos) << list;
}

TEST_F(RulesFlow, ReEvaluationMarksExactlyTheRecordsThatBreakARule) {
  s.markDeleted(5);
  ASSERT_EQ(s.run(std::string(kEditing) + "RY{Enter}{Esc}"), 0);
  EXPECT_EQ(s.records(),
            (std::vector<std::string>{
                "0|Ann Smith|SALEM|2|1.5|3|19860704|1",
                "1|BOB JONES|EUGENE|12|2|24|19900101|0",  // word capitals raise, never lower
                "1||BEND|3|1|3|19950505|1",
                "1|Cy Young|B3ND|4|0.5|2|19990101|0",
                "1|Dee|PORTLAND|5|1|5|19991231|1",
                "1|Eve|ASHLAND|6|1|6||1",
            }));
  EXPECT_TRUE(s.indexChecks("BYNAME"));
  EXPECT_TRUE(s.indexChecks("BYTOTAL"));
  const std::string question = s.dumpWith("R e - E v a l u a t e    R u l e s");
  EXPECT_NE(question.find("Mark records that do not meet field rules for deletion? [Y/N] : Y"),
            std::string::npos)
      << question;
}

TEST_F(RulesFlow, ReEvaluationWithoutMarkingOnlyCalculates) {
  s.markDeleted(5);
  ASSERT_EQ(s.run(std::string(kEditing) + "RN{Enter}{Esc}"), 0);
  const std::vector<std::string> records = s.records();
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[2], "0||BEND|3|1|3|19950505|1");
  EXPECT_EQ(records[4], "1|Dee|PORTLAND|5|1|5|19991231|1");
  EXPECT_TRUE(s.indexChecks("BYTOTAL"));
}

TEST_F(RulesFlow, RulesFollowTheirFieldsIntoAChangedDatabase) {
  ASSERT_EQ(s.run(std::string(kEditing) + "{Esc}"), 0);
  // The same data with a field put in front of QTY: TOTAL's formula must still read QTY and
  // PRICE, and every rule must stay on its field.
  Session changed;
  changed.create("NAME C 12, CITY C 10, NOTE C 4, QTY N 4, PRICE N 7 2, TOTAL N 9 2, SINCE D, OK L",
                 "NAME,CITY,NOTE,QTY,PRICE,TOTAL,SINCE,OK\n"
                 "ann smith,Salem,x,2,1.50,,19860704,T\n"
                 "bob,Bend,y,20,1.00,,19860704,T\n");
  changed.writeFile("PARTS.RUL", s.file("PARTS.RUL"));
  ASSERT_EQ(changed.run("RY{Enter}{Esc}"), 0);
  EXPECT_EQ(changed.records(), (std::vector<std::string>{
                                   "0|Ann Smith|SALEM|x|2|1.5|3|19860704|1",
                                   "1|Bob|BEND|y|20|1|20|19860704|1",
                               }));
}

TEST_F(RulesFlow, ADamagedRulesFileIsTheErrorScreen) {
  ASSERT_EQ(s.run(std::string(kEditing) + "{Esc}"), 0);
  const std::string whole = s.file("PARTS.RUL");
  s.writeFile("PARTS.RUL", whole.substr(0, whole.size() / 2));
  ASSERT_EQ(s.run("R{Enter}"), 0);
  const std::string trap = s.dumpWith("Incompatible File");
  EXPECT_NE(trap.find("Press Enter to Continue"), std::string::npos) << trap;
  EXPECT_EQ(s.records()[0], "0|ann smith|Salem|2|1.5||19860704|1");  // nothing was run
  EXPECT_EQ(s.file("PARTS.RUL"), whole.substr(0, whole.size() / 2));
}

// The damaged line is named with the file, and the trap's message tells both.
TEST_F(RulesFlow, ADamagedRulesFileNamesItsLine) {
  ASSERT_EQ(s.run(std::string(kEditing) + "{Esc}"), 0);
  std::string damaged = s.file("PARTS.RUL");
  const std::size_t qty = damaged.find("QTY\r\n3,0,1,10,0,2,0");
  ASSERT_NE(qty, std::string::npos);
  damaged.replace(qty + 5, 1, "x");
  const int line = static_cast<int>(std::count(damaged.begin(),
                                               damaged.begin() + static_cast<long>(qty), '\n')) +
                   2;
  s.writeFile("PARTS.RUL", damaged);
  ASSERT_EQ(s.run("C{Enter}"), 0);
  const std::string trap = s.dumpWith("Incompatible File");
  EXPECT_NE(trap.find("Incompatible File: C:\\PARTS.RUL line " + std::to_string(line) +
                      ": the field number"),
            std::string::npos)
      << trap;
}

// Compiled code the evaluator cannot take (an unknown opcode) is compiled again from its
// formula when the file is read: the re-evaluation calculates, and a save writes good code.
TEST_F(RulesFlow, CompiledCodeThatDoesNotVerifyIsCompiledAgainFromItsFormula) {
  ASSERT_EQ(s.run(std::string(kEditing) + "{Esc}"), 0);
  const std::string good = s.file("PARTS.RUL");
  std::string bad = good;
  const std::string code = codeLines(s, "QTY*PRICE");
  const std::size_t at = bad.find(code);
  ASSERT_NE(at, std::string::npos);
  bad.replace(at, code.size(), " 3 \r\n 250 , 251 , 252 , \r\n");
  s.writeFile("PARTS.RUL", bad);
  ASSERT_EQ(s.run("RN{Enter}{Esc}"), 0);
  const std::vector<std::string> records = s.records();
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0], "0|Ann Smith|SALEM|2|1.5|3|19860704|1");
  EXPECT_EQ(records[3], "0|Cy Young|B3ND|4|0.5|2|19990101|0");
  ASSERT_EQ(s.run("C{F10}{Esc}"), 0);
  EXPECT_EQ(s.file("PARTS.RUL"), good);
}

// A save that cannot be written keeps the old file and the edits: Re-try saves them once the
// disk takes the file; Exit asks before the edits are dropped, and N goes back to the list.
TEST_F(RulesFlow, ASaveThatFailsOffersRetryAndExitAsksFirst) {
  const struct {
    const char* faults;
    const char* answers;  // after the failed save
    bool saved;
  } cases[] = {
      {"write:1:ENOSPC@.RUL", "R", true},
      {"create:1:EACCES@.RUL", "r", true},
      {"write:1+:ENOSPC@.RUL", "EN{F10}{Esc}Y", false},
      {"write:1:ENOSPC@.RUL", "{Esc}N{F10}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.faults) + " " + c.answers);
    Session t;
    t.create(kFields, kRows);
    ASSERT_EQ(t.run(std::string(kEditing) + "{Esc}"), 0);
    const std::string old = t.file("PARTS.RUL");
    t.environment = {std::string("Q7_FAULTS=") + c.faults};
    // CITY becomes required, then F10.
    ASSERT_EQ(t.run(std::string("C{Down}{Enter}{Enter}Y{Esc}{F10}") + c.answers + "{Esc}"), 0);
    std::string expected = old;
    const std::string city = "CITY\r\n2,1,0,0,0,0,1";
    expected.replace(expected.find(city), city.size(), "CITY\r\n2,1,0,0,1,0,1");
    EXPECT_EQ(t.file("PARTS.RUL"), c.saved ? expected : old);
    const std::string failed = t.dumpWith("xit to Main Menu");
    EXPECT_NE(failed.find(": C:\\PARTS.RUL"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\nRe-try  Exit to Main Menu"), std::string::npos) << failed;
    if (!c.saved || std::string(c.answers).find('N') != std::string::npos) {
      const std::string asked =
          t.dumpWith("All changes to the rules will be lost.  Are you sure [Y/N] : ");
      EXPECT_NE(asked, "");
    }
  }
}

// The rules file of the re-evaluation below: NAME in capitals, TOTAL = QTY*PRICE, EACH =
// PRICE/QTY; the other fields without rules.
std::string calculatingRules(const Session& s) {
  const std::string none = " 0 \r\n \r\n";
  const std::string noLookup = " 0 , 0 , 0 ,,,,,,\r\n";
  const auto plain = [&](const std::string& name, int k) {
    return name + "\r\n" + std::to_string(k) + ",0,0,0,0,0,0\r\n\r\n\r\n\r\n" + none + "\r\n\r\n" +
           noLookup;
  };
  const auto calculated = [&](const std::string& name, int k, const std::string& formula) {
    return name + "\r\n" + std::to_string(k) + ",0,0,0,0,1,0\r\n\r\n\r\n" + formula + "\r\n" +
           codeLines(s, formula) + "\r\n\r\n" + noLookup;
  };
  return " 5\r\nNAME\r\n1,1,0,0,0,0,0\r\n\r\n\r\n\r\n" + none + "\r\n\r\n" + noLookup +
         plain("QTY", 2) + plain("PRICE", 3) + calculated("TOTAL", 4, "QTY*PRICE") +
         calculated("EACH", 5, "PRICE/QTY");
}

// Where a field's text stands in the data file.
std::size_t fieldPlace(const std::string& dbf, int recno, std::size_t offset) {
  const std::size_t header = static_cast<uint8_t>(dbf[8]) | static_cast<uint8_t>(dbf[9]) << 8;
  const std::size_t length = static_cast<uint8_t>(dbf[10]) | static_cast<uint8_t>(dbf[11]) << 8;
  return header + static_cast<std::size_t>(recno - 1) * length + 1 + offset;
}

// The stored text of a field, for the writers that do not right-align numbers.
void putFieldText(Session& s, int recno, std::size_t offset, const std::string& text) {
  std::string dbf = s.file("PARTS.DBF");
  dbf.replace(fieldPlace(dbf, recno, offset), text.size(), text);
  s.writeFile("PARTS.DBF", dbf);
}

// A formula that fails (PRICE/QTY with QTY 0) or gives a number too wide for its field (4500
// in N 6 2) leaves the field as it was, makes the record bad, and is counted; the run ends on
// its counts until Enter.
TEST(RulesReEvaluation, FailedAndTooWideFormulasKeepTheFieldAndCountTheRecordBad) {
  Session s;
  s.create("NAME C 12, QTY N 4, PRICE N 7 2, TOTAL N 6 2, EACH N 6 2",
           "NAME,QTY,PRICE,TOTAL,EACH\n"
           "ann,2,1.50,,\n"            // 1 every formula works
           "bob,0,2.00,1.00,9.99\n"    // 2 EACH divides by zero
           "cy,500,9.00,1.00,9.99\n"   // 3 TOTAL 4500.00 does not fit N 6 2
           "josé müller,3,1.00,,\n");  // 4 QTY stored as "3   ", a capital É and Ü
  putFieldText(s, 4, 12, "3   ");
  s.writeFile("PARTS.RUL", calculatingRules(s));
  s.index("TOTAL", "BYTOTAL");
  ASSERT_EQ(s.run("RY{Enter}{Esc}"), 0);
  EXPECT_EQ(dbfreadRows(s.path("PARTS.DBF")), (std::vector<std::string>{
                                                  "1| |ANN|2|1.50|3.00|0.75",
                                                  "2|*|BOB|0|2.00|0.00|9.99",
                                                  "3|*|CY|500|9.00|1.00|0.02",
                                                  "4| |JOS\uFFFD M\uFFFDLLER|3|1.00|3.00|0.33",
                                              }));
  EXPECT_EQ(s.records()[3],
            "0|JOS\x90 M\x9ALLER|3|1|3|0.33");  // the CP437 capitals, as Perl XBase reads them
  const std::string dbf = s.file("PARTS.DBF");
  EXPECT_EQ(dbf.substr(fieldPlace(dbf, 4, 12), 4), "   3");
  EXPECT_TRUE(s.indexChecks("BYTOTAL"));
  const std::string end = s.dumpWith("Press Enter to Continue");
  for (const char* line : {"Records Processed:  4", "Records Marked Bad: 2",
                           "Formula Errors:     1", "Values Too Wide:    1"})
    EXPECT_NE(end.find(line), std::string::npos) << line << "\n" << end;
  EXPECT_NE(end.find("R e - E v a l u a t i n g"), std::string::npos) << end;
}

// A table of 140 fields: the rule of the last field is re-evaluated, and the editor saves an
// entry for every field.
TEST(RulesReEvaluation, EveryFieldOfAWideTableCarriesItsRule) {
  Session s;
  std::string fields;
  std::string header;
  std::string row;
  for (int k = 1; k < 140; ++k) {
    fields += "F" + std::to_string(k) + " C 1, ";
    header += "F" + std::to_string(k) + ",";
    row += "x,";
  }
  s.create(fields + "LAST N 4", header + "LAST\n" + row + "1\n");
  s.writeFile("PARTS.RUL", " 1\r\nLAST\r\n140,0,0,0,0,1,0\r\n\r\n\r\n3+4\r\n" +
                               codeLines(s, "3+4") + "\r\n\r\n 0 , 0 , 0 ,,,,,,\r\n");
  ASSERT_EQ(s.run("RN{Enter}C{F10}{Esc}"), 0);
  const std::vector<std::string> rows = dbfreadRows(s.path("PARTS.DBF"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(rows[0].rfind('|')), "|7");
  const std::string rules = s.file("PARTS.RUL");
  EXPECT_EQ(rules.substr(0, 6), " 140\r\n");
  EXPECT_NE(rules.find("LAST\r\n140,0,0,0,0,1,0\r\n\r\n\r\n3+4\r\n"), std::string::npos)
      << rules.substr(rules.size() - 200);
}

std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(Q7_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoRules, ReEvaluationMarksTheSampleRecordsOutOfRange) {
  Session s;
  s.database = "CUSTOMER";
  std::string fields = sourceFile("demo/customers.fields");
  fields.erase(fields.find_last_not_of("\r\n") + 1);
  s.create(fields, sourceFile("demo/customers.csv"));
  s.writeFile("CUSTOMER.RUL", sourceFile("demo/CUSTOMER.RUL"));
  ASSERT_EQ(s.run("RY{Enter}{Esc}"), 0);
  const std::vector<std::string> records = s.records();
  ASSERT_EQ(records.size(), 20u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const bool marked =
        i == 7 || i == 19;  // 1008 owes less than 0, 1020 more than 10,000 and is older
    EXPECT_EQ(records[i].substr(0, 2), marked ? "1|" : "0|") << records[i];
  }
  EXPECT_NE(records[10].find("|Coeur D'Alene|"), std::string::npos) << records[10];
  EXPECT_NE(records[0].find("|Prefers delivery on Mondays.\\nCall before noon."), std::string::npos)
      << records[0];
  EXPECT_NE(records[1].find("|19881104|0|0|"), std::string::npos)
      << records[1];  // ACTIVE = BALANCE > 0
  // Saved again unchanged, the sample file keeps its bytes.
  ASSERT_EQ(s.run("C{F10}{Esc}"), 0);
  EXPECT_EQ(s.file("CUSTOMER.RUL"), sourceFile("demo/CUSTOMER.RUL"));
}

}  // namespace
}  // namespace q7::test
