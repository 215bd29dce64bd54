// A field calculation over a table with records marked for deletion, killed right after one
// of its writes of the data file or left with Exit after a failed one: read back by
// python3-dbfread, every record is its old or its new self, deletion mark included.
#include <gtest/gtest.h>

#include "flow.h"
#include "support/independent_reader.h"

namespace q7::test {
namespace {

// Enough records for the run to write the data file in several parts; every fifth is marked.
constexpr int kRecords = 600;

bool marked(int recno) { return recno % 5 == 0; }

std::string row(int recno, int qty) {
  return std::to_string(recno) + (marked(recno) ? "|*|" : "| |") + "p" + std::to_string(recno) +
         "|" + std::to_string(qty);
}

TEST(MarkedRecords, AKilledOrFailedCalculationLeavesEveryRecordOldOrNewWithItsMark) {
  std::string csv = "NAME,QTY\n";
  std::vector<int> toMark;
  std::vector<std::string> old, updated;
  for (int r = 1; r <= kRecords; ++r) {
    csv += "p" + std::to_string(r) + "," + std::to_string(r) + "\n";
    if (marked(r)) toMark.push_back(r);
    old.push_back(row(r, r));
    updated.push_back(row(r, r + 1));
  }
  const std::string qtyPlusOne = "{Enter}{Down}{Enter}QTY+1{F10}{F10}";
  for (const WriteFault& c : kRunWriteFaults) {
    SCOPED_TRACE(c.faults);
    Flow flow;
    flow.create("NAME C 8, QTY N 5", csv);
    flow.listIndexes({});
    markWithPerlXBase(flow.path("PARTS.DBF"), toMark);
    ASSERT_EQ(dbfreadRows(flow.path("PARTS.DBF")), old);
    flow.suite.environment = {std::string("Q7_FAULTS=") + c.faults};
    EXPECT_EQ(flow.run("calc", qtyPlusOne + c.keys), c.status) << flow.last.errors;
    if (c.status == 0) {
      EXPECT_FALSE(flow.dumpWith("Disk Error: disk full").empty()) << flow.screens();
    }
    const std::vector<std::string> after = dbfreadRows(flow.path("PARTS.DBF"));
    EXPECT_EQ(neitherOldNorNew(after, old, updated), "");
    EXPECT_EQ(after != old, c.written);
  }
}

}  // namespace
}  // namespace q7::test
