// The re-evaluation run over a small database: which records are marked, what is written
// back, the counts, Esc between records and an empty database.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "base/failure.h"
#include "expr/dates.h"
#include "fieldrules/rules_file.h"
#include "rules/reevaluate.h"
#include "support/test_database.h"

namespace q7::test {
namespace {

const std::vector<engine::FieldSpec> kFields = {
    {"NAME", 'C', 10},    {"CODE", 'C', 5},  {"QTY", 'N', 4}, {"PRICE", 'N', 6, 2},
    {"TOTAL", 'N', 8, 2}, {"SINCE", 'D', 8}, {"OK", 'L', 1},
};

// NAME required with word capitals, CODE masked "A999", QTY in 1 to 10, TOTAL = QTY*PRICE.
void writeRules(TestDatabase& db) {
  HandoverBlock b = db.m.block;
  clearRules(b);
  b.fieldRules[1].required = 1;
  b.fieldRules[1].caseConvert = 3;
  b.fieldRules[2].mask = "A999";
  b.fieldRules[3].ruleKind = 2;
  b.fieldRules[3].minValue = 1;
  b.fieldRules[3].maxValue = 10;
  b.fieldRules[5].ruleKind = 1;
  b.fieldRules[5].formula = "QTY*PRICE";
  b.fieldRules[5].compiledFormula = compileEquation("QTY*PRICE", tablesFromHandover(b)).code;
  b.fieldRules[6].required = 1;  // a date rule that must not touch the stored dates
  std::ofstream(db.hostPath("PARTS.RUL"), std::ios::binary) << rulesFileText(b);
}

const std::vector<Row> kRows = {
    {{"ann smith", "A123", "2", "1.5", "", "19860704", "T"}},  // 1 keeps every rule
    {{"", "B456", "5", "2", "", "19900101", "F"}},             // 2 no name
    {{"bob", "1234", "3", "1", "", "19900101", "F"}},          // 3 no capital first
    {{"cy", "C12", "11", "1", "", "19900101", "F"}},           // 4 QTY beyond 10
    {{"dee", "D1", "4", "1", "", "19900101", "F"}, true},      // 5 deleted, keeps the rules
    {{"eve", "", "10", "1", "", "19900101", "F"}, true},       // 6 deleted, keeps the rules
    {{"fay", "x", "12", "1", "", "        ", "F"}, true},      // 7 deleted, breaks two
};

struct RunFixture {
  TestDatabase db{"PARTS", kFields, kRows};
  RunFixture() {
    db.m.programName = "Q7RULES";
    writeRules(db);
  }
  RunCounts run(std::string_view keys) {
    db.typeKeys(keys);
    RulesState state(db.m);
    return reevaluateRules(state);
  }
};

TEST(Reevaluate, MarksExactlyTheRecordsThatBreakARule) {
  RunFixture f;
  const RunCounts counts = f.run("Y{Enter}");
  EXPECT_EQ(counts.processed, 7);
  EXPECT_EQ(counts.markedBad, 4);
  const bool marked[] = {false, true, true, true, true, true, true};
  for (uint32_t r = 1; r <= 7; ++r) EXPECT_EQ(f.db.deleted(r), marked[r - 1]) << r;
  EXPECT_EQ(f.db.screenRow(1).find("R e - E v a l u a t i n g "), 26u);
  EXPECT_EQ(f.db.screenRow(6).substr(0, 22), "Records Processed:  7 ");
  EXPECT_EQ(f.db.screenRow(8).substr(0, 22), "Records Marked Bad: 4 ");
  const std::string question = f.db.dumps();
  EXPECT_NE(question.find("Mark records that do not meet field rules for deletion? [Y/N] : Y"),
            std::string::npos)
      << question;
  EXPECT_NE(question.find("R e - E v a l u a t e    R u l e s"), std::string::npos);
}

TEST(Reevaluate, WritesCalculationsAndCaseAndKeepsDatesAsStored) {
  RunFixture f;
  f.run("Y{Enter}");
  EXPECT_EQ(f.db.field(1, 1), "Ann Smith ");
  EXPECT_EQ(f.db.field(1, 4), "  1.50");  // a number field formatted to its decimals
  EXPECT_EQ(f.db.field(1, 5), "    3.00");
  EXPECT_EQ(f.db.field(4, 5), "   11.00");
  EXPECT_EQ(f.db.field(1, 6), "19860704");
  EXPECT_EQ(f.db.field(7, 6), "        ");
  EXPECT_EQ(f.db.field(3, 2), "1234 ");
  EXPECT_EQ(f.db.field(1, 7), "T");
}

TEST(Reevaluate, WithoutMarkingNothingNewIsMarkedButCalculationsRun) {
  RunFixture f;
  const RunCounts counts = f.run("N{Enter}");
  EXPECT_EQ(counts.markedBad, 0);
  const bool marked[] = {false, false, false, false, true, true, true};
  for (uint32_t r = 1; r <= 7; ++r) EXPECT_EQ(f.db.deleted(r), marked[r - 1]) << r;
  EXPECT_EQ(f.db.field(2, 5), "   10.00");
  EXPECT_EQ(f.db.field(2, 1), "          ");
  EXPECT_EQ(f.db.screenRow(8).substr(0, 20), std::string(20, ' '));
}

// A number goes back in its field's width and decimals when it fits them; a stored text that
// does not fit (more whole digits than the decimals leave room for) stays as it was rather
// than becoming stars.
TEST(Reevaluate, NumbersAreFormattedOnlyWhenTheyFitTheirField) {
  const std::vector<engine::FieldSpec> fields = {
      {"NAME", 'C', 4}, {"AMT", 'N', 6, 2}, {"QTY", 'N', 3}};
  struct Case {
    const char* amount;
    const char* quantity;
    const char* amountAfter;
    const char* quantityAfter;
  } cases[] = {
      {"1.5", "7", "  1.50", "  7"},
      {"1234.5", "999", "1234.5", "999"},
      {"-999.9", "-99", "-999.9", "-99"},
      {"123456", "1.5", "123456", "  2"},
      {"", "", "      ", "   "},
      {"abc", "x", "   abc", "  x"},
      {"1.5   ", "3  ", "  1.50", "  3"},  // left-aligned, as some writers store numbers
      {" -2.5 ", " 7 ", " -2.50", "  7"},
      {"1 2   ", "3x ", "1 2   ", "3x "},  // no number as a whole: kept
  };
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back({{"r", c.amount, c.quantity}});
  TestDatabase db("PARTS", fields, rows);
  db.m.programName = "Q7RULES";
  db.typeKeys("N{Enter}");
  RulesState state(db.m);
  ASSERT_EQ(reevaluateRules(state).processed, std::size(cases));
  for (uint32_t r = 1; r <= std::size(cases); ++r) {
    EXPECT_EQ(db.field(r, 2), cases[r - 1].amountAfter) << r;
    EXPECT_EQ(db.field(r, 3), cases[r - 1].quantityAfter) << r;
  }
}

// EACH = 10/QTY fails where QTY is 0; WIDE = QTY*100 does not fit N 3 where QTY is 50. Either
// keeps the field's old text and makes the record bad; with marking off nothing is marked,
// but the failures are counted all the same.
TEST(Reevaluate, AFormulaThatFailsOrOverflowsKeepsTheFieldAndCountsTheRecord) {
  const std::vector<engine::FieldSpec> fields = {
      {"NAME", 'C', 4}, {"QTY", 'N', 3}, {"EACH", 'N', 6, 2}, {"WIDE", 'N', 3}};
  const std::vector<Row> rows = {{{"a", "2", "1", "1"}},
                                 {{"b", "0", "9.99", "1"}},
                                 {{"c", "50", "1", "1"}},
                                 {{"d", "0", "1", "1"}, true}};
  for (const bool marking : {true, false}) {
    TestDatabase db("PARTS", fields, rows);
    db.m.programName = "Q7RULES";
    HandoverBlock b = db.m.block;
    clearRules(b);
    for (const auto& [field, formula] : {std::pair{3, "10/QTY"}, std::pair{4, "QTY*100"}}) {
      b.fieldRules[field].ruleKind = 1;
      b.fieldRules[field].formula = formula;
      b.fieldRules[field].compiledFormula = compileEquation(formula, tablesFromHandover(b)).code;
    }
    std::ofstream(db.hostPath("PARTS.RUL"), std::ios::binary) << rulesFileText(b);
    db.typeKeys(marking ? "Y{Enter}" : "N{Enter}");
    RulesState state(db.m);
    const RunCounts counts = reevaluateRules(state);
    EXPECT_EQ(counts.processed, 4);
    EXPECT_EQ(counts.formulaErrors, 2);
    EXPECT_EQ(counts.tooWide, 1);
    EXPECT_EQ(counts.markedBad, marking ? 3 : 0);
    const char* each[] = {"  5.00", "  9.99", "  0.20", "     1"};  // kept as stored
    const char* wide[] = {"200", "  0", "  1", "  0"};
    for (uint32_t r = 1; r <= 4; ++r) {
      EXPECT_EQ(db.field(r, 3), each[r - 1]) << r;
      EXPECT_EQ(db.field(r, 4), wide[r - 1]) << r;
      EXPECT_EQ(db.deleted(r), r == 4 || (marking && r != 1)) << r;
    }
    EXPECT_EQ(db.screenRow(10).substr(0, 22), "Formula Errors:     2 ");
    EXPECT_EQ(db.screenRow(12).substr(0, 22), "Values Too Wide:    1 ");
    EXPECT_EQ(db.screenRow(14).substr(0, 23), "Press Enter to Continue");
  }
}

TEST(Reevaluate, EscAtTheQuestionRunsNothing) {
  RunFixture f;
  const RunCounts counts = f.run("{Esc}");
  EXPECT_EQ(counts.processed, 0);
  EXPECT_EQ(f.db.field(1, 5), "        ");
  EXPECT_FALSE(f.db.deleted(2));
}

TEST(Reevaluate, AnEmptyDatabaseShowsTheRunningScreenAndItsCounts) {
  TestDatabase db("PARTS", kFields, {});
  db.typeKeys("{Enter}");
  RulesState state(db.m);
  const RunCounts counts = reevaluateRules(state);
  EXPECT_EQ(counts.processed, 0);
  EXPECT_EQ(db.screenRow(6).substr(0, 21), "Records Processed:  0");
  EXPECT_EQ(db.screenRow(14).substr(0, 23), "Press Enter to Continue");
}

// Keys of a script when the run waits for one, and an Esc typed ahead at the given poll of
// the keyboard between records.
struct EscDuringRun final : ConsoleBackEnd {
  std::deque<Key> script;
  int escAtPoll = 0;
  int polls = 0;
  void present(const ScreenBuffer&) override {}
  Key nextKey(bool wait) override {
    if (!wait) return ++polls == escAtPoll ? keys::kEsc : Key{};
    if (script.empty()) throw KeyScriptExhausted{};
    const Key key = script.front();
    script.pop_front();
    return key;
  }
  void waitingForKey(const ScreenBuffer&) override {}
  void sound(Tone) override {}
  std::size_t keysUsed() const override { return 0; }
  void shutdown(const ScreenBuffer&) override {}
};

TEST(Reevaluate, EscStopsBeforeTheNextRecord) {
  RunFixture f;
  auto console = std::make_unique<Console>();
  auto backEnd = std::make_unique<EscDuringRun>();
  backEnd->script = {Key::character('Y'), keys::kEnter};
  backEnd->escAtPoll = 3;  // polled before records 1, 2 and 3
  console->backEnd = std::move(backEnd);
  f.db.m.console = console.get();
  RulesState state(f.db.m);
  const RunCounts counts = reevaluateRules(state);
  EXPECT_EQ(counts.processed, 2);
  EXPECT_EQ(f.db.field(1, 5), "    3.00");
  EXPECT_EQ(f.db.field(2, 5), "   10.00");
  EXPECT_EQ(f.db.field(3, 5), "        ");
  EXPECT_TRUE(f.db.deleted(2));
  EXPECT_FALSE(f.db.deleted(3));
}

TEST(Reevaluate, ADamagedRulesFileRunsNothing) {
  RunFixture f;
  std::ofstream(f.db.hostPath("PARTS.RUL"), std::ios::binary) << " 7\r\nNAME\r\n";
  f.db.typeKeys("Y");
  RulesState state(f.db.m);
  EXPECT_THROW(reevaluateRules(state), Failure);
  EXPECT_EQ(f.db.field(1, 5), "        ");
}

}  // namespace
}  // namespace q7::test
