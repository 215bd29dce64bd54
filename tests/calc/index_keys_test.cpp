// Every path that makes index keys makes the same ones: q7db index, the writes of a whole
// calculation run, and the main menu's rebuild of an index whose program ended before saving
// it. Each key equation below reads what a key builder could get wrong: the record number,
// the deletion mark, a damaged date and a number text with junk after its digits. After each
// path the index holds the expected keys and q7db check passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/record_manager.h"
#include "flow.h"
#include "support/commands.h"

namespace q7::test {
namespace {

// Record 2 is marked for deletion and holds the damaged texts: a date of 31 February (read
// on into March) and a number followed by letters (read as its leading digits). Record 4's
// month 13 reads as a blank date.
void makeDamagedDatabase(Flow& flow) {
  flow.create("NAME C 8, QTY N 7, SINCE D",
              "NAME,QTY,SINCE\nbolt,10,19860704\nnut,12,20240229\nwasher,3,\ngear,-5,20240101\n");
  engine::RecordManager rm;
  ASSERT_EQ(rm.openDatabase(flow.path("PARTS.DBF")), 0) << rm.errorMessage();
  const std::pair<uint32_t, std::string> damaged[] = {{2, "nut       12abc20240231"},
                                                      {4, "gear         -520241301"}};
  for (const auto& [recno, image] : damaged) {
    rm.recordBuffer() = image;
    ASSERT_EQ(rm.writeRecord(0, recno), 0) << rm.errorMessage();
  }
  ASSERT_EQ(rm.markDeleted(0, 2), 0) << rm.errorMessage();
  ASSERT_EQ(rm.closeDatabase(), 0) << rm.errorMessage();
}

// The entries of the index as q7db keys lists them, in index order.
std::string keyListing(const Flow& flow) {
  const std::string out =
      commandOutput(std::string(Q7_BIN_DIR) + "/q7db keys " + flow.path("KEY.NDX") + " --dbf " +
                    flow.path("PARTS.DBF") + " 2>&1");
  return out.substr(out.find("unique: 0\n") + 10);
}

TEST(IndexKeys, EveryPathMakesTheSameKeys) {
  struct Case {
    const char* equation;
    const char* entries;  // recno and key, in index order
  } cases[] = {
      {"STR(RECNO(),5)", "1 \"    1\"\n2 \"    2\"\n3 \"    3\"\n4 \"    4\"\n"},
      {"DELETED()", "1 \"N\"\n3 \"N\"\n4 \"N\"\n2 \"Y\"\n"},
      {"SINCE", "3 0\n4 0\n1 2446616\n2 2460372\n"},
      {"QTY", "4 -5\n3 3\n1 10\n2 12\n"},
      {"INVERT(QTY)", "2 -12\n1 -10\n3 -3\n4 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    Flow flow;
    makeDamagedDatabase(flow);
    flow.index(c.equation, "KEY");
    flow.listIndexes({"KEY"});
    EXPECT_EQ(keyListing(flow), c.entries) << "q7db index";
    EXPECT_TRUE(flow.indexChecks("KEY")) << "q7db index";

    // A calculation of NAME over all records writes each one, the deleted one included.
    ASSERT_EQ(flow.run("calc", "{Enter}{Enter}UPPER(NAME){F10}{F10}{Esc}"), 0);
    ASSERT_EQ(flow.records().front(), "0|BOLT|10|19860704");
    EXPECT_EQ(keyListing(flow), c.entries) << "calculation run";
    EXPECT_TRUE(flow.indexChecks("KEY")) << "calculation run";

    // A program ended before it saved the index: the next start rebuilds it.
    const std::string marker = flow.path("KEY.NDX.q7w");
    { std::ofstream{marker}; }
    ASSERT_EQ(flow.run("calc", "{Esc}"), 0);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "not rebuilt";
    EXPECT_EQ(keyListing(flow), c.entries) << "rebuild at the start";
    EXPECT_TRUE(flow.indexChecks("KEY")) << "rebuild at the start";
  }
}

}  // namespace
}  // namespace q7::test
