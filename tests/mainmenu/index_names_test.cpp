// Index names of the reference file that do not name a file beside the database on its drive.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

// The reference file of a database listing the names as indexes 1 to 5.
std::string referenceRecord(const std::vector<std::string>& names) {
  std::string record(256, '\0');
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name = names[i];
    name.resize(8, ' ');
    record.replace(16 + 8 * i, 8, name);
  }
  record[58] = 1;  // default mode All
  return record;
}

TEST(IndexNames, NamesTheDriveMapRefusesAreLeftOutNotUsedAsHostPaths) {
  // Drive C: is data/; the session runs in outside/, where files carry the names that the
  // refused DOS paths would have as host paths: a bad name (C:\*X.NDX) and a link that leads
  // off the drive (C:\LEAK.NDX).
  SuiteDir dir;
  dir.makeSample("data");
  const fs::path data = dir.root / "data", outside = dir.root / "outside";
  fs::create_directories(outside);
  auto index = [&](const fs::path& ndx) {
    const RunResult made =
        dir.run("q7db", {"index", (data / "CUSTOMER.DBF").string(), "CITY", ndx.string()}, nullptr);
    ASSERT_EQ(made.status, 0) << made.errors;
  };
  index(data / "GOOD.NDX");
  index(outside / "C:\\*X.NDX");
  index(outside / "C:\\LEAK.NDX");
  index(outside / "REAL.NDX");
  fs::create_symlink("../outside/REAL.NDX", data / "LEAK.NDX");
  dir.write(data / "CUSTOMER.DRF", referenceRecord({"*X", "LEAK", "GOOD", "../REAL"}));
  const std::string before[] = {dir.read(outside / "C:\\*X.NDX"),
                                dir.read(outside / "C:\\LEAK.NDX"), dir.read(outside / "REAL.NDX")};

  // A calculation that changes every key: CITY = 'Q'+CITY.
  const RunResult r = dir.run(
      "q7", {"--drive", "C=" + data.string(), "--module", "calc", (data / "CUSTOMER.DBF").string()},
      "{Enter}{Down*3}{Enter}'Q'+CITY{F10}{F10}{Esc}", outside);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors,
            "q7: Index *X left out: not a DOS file name\n"
            "q7: Index LEAK left out: its file leads off the drive\n"
            "q7: Index ../REAL left out: not a DOS file name\n");
  // Nothing outside the drive was written; the listed index on the drive was kept current.
  EXPECT_TRUE(dir.read(outside / "C:\\*X.NDX") == before[0]);
  EXPECT_TRUE(dir.read(outside / "C:\\LEAK.NDX") == before[1]);
  EXPECT_TRUE(dir.read(outside / "REAL.NDX") == before[2]);
  const RunResult check = dir.run(
      "q7db", {"check", (data / "GOOD.NDX").string(), (data / "CUSTOMER.DBF").string()}, nullptr);
  EXPECT_EQ(check.status, 0) << check.errors;
  EXPECT_NE(dir.read(data / "CUSTOMER.DBF").find("QPortland"), std::string::npos);  // it ran
}

}  // namespace
}  // namespace q7::test
