// A disk that fills up during a whole calculation run, injected with Q7_FAULTS into the
// session's programs: the record manager's error screen offers Retry, and Retry once there
// is room again makes the run go on, so that every record ends calculated exactly once and
// the open index agrees with the data. The records are read back by python3-dbfread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "flow.h"
#include "support/commands.h"

namespace q7::test {
namespace {

constexpr int kRecords = 3000;  // 13 pages of 17-byte records

std::string dbfreadRows(const std::string& file) {
  return commandOutput(
      "/usr/bin/python3 " +
      shellQuoted(std::string(Q7_SOURCE_DIR) + "/tests/engine/oracle/dump_dbf.py") + " " +
      shellQuoted(file));
}

std::string expectedRows(int factor) {
  std::ostringstream out;
  for (int i = 1; i <= kRecords; ++i) {
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", (i % 100 + 0.5) * factor);
    out << i << "| |p" << i << "|" << price << "\n";
  }
  return out.str();
}

struct ScopedFaults {
  explicit ScopedFaults(const char* rules) { ::setenv("Q7_FAULTS", rules, 1); }
  ~ScopedFaults() { ::unsetenv("Q7_FAULTS"); }
};

TEST(FullDisk, RetryAfterAFailedRecordWriteGoesOnAndUpdatesEveryRecordOnce) {
  struct Case {
    const char* what;
    const char* faults;  // counted in each program of the session; the main menu writes once
    const char* retries;
  } cases[] = {
      {"an early write of the run", "write:2:ENOSPC", "R"},
      {"a write in the middle of the run", "write:7:ENOSPC", "R"},
      {"part of a write reaches the file", "write:5:ENOSPC:100", "R"},
      {"still full at the first retry", "write:3:ENOSPC,write:4:ENOSPC", "RR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flow flow;
    std::string csv = "NAME,PRICE\n";
    for (int i = 1; i <= kRecords; ++i)
      csv += "p" + std::to_string(i) + "," + std::to_string(i % 100) + ".5\n";
    flow.create("NAME C 8, PRICE N 8 2", csv);
    flow.index("PRICE", "PRICE");
    flow.listIndexes({"PRICE"});
    ASSERT_EQ(dbfreadRows(flow.path("PARTS.DBF")), expectedRows(1));
    {
      ScopedFaults faults(c.faults);
      ASSERT_EQ(flow.run("calc", std::string("{Enter}{Down}{Enter}PRICE*2{F10}{F10}") + c.retries +
                                     "{Esc}"),
                0)
          << flow.last.errors;
    }
    const std::string error = flow.dumpWith("Disk Error: disk full");
    ASSERT_FALSE(error.empty()) << "no error screen";
    EXPECT_NE(error.find("Re-try  Exit to Main Menu"), std::string::npos) << error;
    EXPECT_EQ(dbfreadRows(flow.path("PARTS.DBF")), expectedRows(2));
    EXPECT_TRUE(flow.indexChecks("PRICE"));
    EXPECT_FALSE(std::filesystem::exists(flow.path("PRICE.NDX.q7w")));
  }
}

}  // namespace
}  // namespace q7::test
