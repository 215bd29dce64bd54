// The re-evaluation over a table with records marked for deletion, killed right after one of
// its writes of the data file or left with Exit after a failed one: read back by
// python3-dbfread, every record is its old or its new self, deletion mark included (the mark
// it had, or the one the run gave it for breaking a rule).
#include <gtest/gtest.h>

#include "rules/session.h"
#include "support/independent_reader.h"

namespace q7::test {
namespace {

// Enough records for the run to write the data file in several parts; every fifth is marked
// beforehand, and those with QTY beyond 500 break the rule.
constexpr int kRecords = 600;

bool markedBefore(int recno) { return recno % 5 == 0; }

std::string row(int recno, bool deleted, const std::string& name) {
  return std::to_string(recno) + (deleted ? "|*|" : "| |") + name + std::to_string(recno) + "|" +
         std::to_string(recno);
}

// NAME in capitals, QTY in 1 to 500.
const char* kRules =
    " 2\r\n"
    "NAME\r\n1,1,0,0,0,0,0\r\n\r\n\r\n\r\n 0 \r\n \r\n\r\n\r\n 0 , 0 , 0 ,,,,,,\r\n"
    "QTY\r\n2,0,1,500,0,2,0\r\n\r\n\r\n\r\n 0 \r\n \r\n\r\n\r\n 0 , 0 , 0 ,,,,,,\r\n";

TEST(MarkedRecords, AKilledOrFailedReEvaluationLeavesEveryRecordOldOrNewWithItsMark) {
  std::string csv = "NAME,QTY\n";
  std::vector<int> toMark;
  std::vector<std::string> old, updated;
  for (int r = 1; r <= kRecords; ++r) {
    csv += "p" + std::to_string(r) + "," + std::to_string(r) + "\n";
    if (markedBefore(r)) toMark.push_back(r);
    old.push_back(row(r, markedBefore(r), "p"));
    updated.push_back(row(r, markedBefore(r) || r > 500, "P"));
  }
  struct Case {
    const char* faults;
    const char* keys;  // after the run has started
    int status;
    bool written;  // some records of the run reached the file
  } cases[] = {
      {"write:1:KILL@PARTS.DBF", "", 128 + 9, true},
      {"write:2:KILL@PARTS.DBF", "", 128 + 9, true},
      {"write:3:KILL@PARTS.DBF", "", 128 + 9, true},
      {"write:1:ENOSPC@PARTS.DBF", "E{Esc}", 0, false},
      {"write:2:ENOSPC@PARTS.DBF", "E{Esc}", 0, true},
      {"write:3:ENOSPC@PARTS.DBF", "E{Esc}", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    Session s;
    s.create("NAME C 8, QTY N 5", csv);
    s.writeFile("PARTS.RUL", kRules);
    markWithPerlXBase(s.path("PARTS.DBF"), toMark);
    ASSERT_EQ(dbfreadRows(s.path("PARTS.DBF")), old);
    s.environment = {std::string("Q7_FAULTS=") + c.faults};
    EXPECT_EQ(s.run(std::string("RY") + c.keys), c.status) << s.screens();
    if (c.status == 0) {
      EXPECT_FALSE(s.dumpWith("Disk Error: disk full").empty()) << s.screens();
    }
    const std::vector<std::string> after = dbfreadRows(s.path("PARTS.DBF"));
    EXPECT_EQ(neitherOldNorNew(after, old, updated), "");
    EXPECT_EQ(after != old, c.written);
  }
}

}  // namespace
}  // namespace q7::test
