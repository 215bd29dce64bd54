// Links planted among a database's files, and files left by killed runs, as a user meets them
// in whole sessions: a link under the name of an index's marker or replacement never leads a
// write to the file it points at; a database file that is a link is refused, never read
// through; replacements a killed run left beside the session's files are gone after a start.
#include <gtest/gtest.h>

#include <filesystem>

#include "flow.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

const char* kFields = "NAME C 10, QTY N 5, NOTE M";
const char* kRows = "NAME,QTY,NOTE\nbolt,10,steel\nnut,100,brass\nwasher,50,\n";
// Field calculations: NAME = UPPER(NAME) over every record.
const char* kUpperNames = "{Enter}{Enter}UPPER(NAME){F10}{F10}{Esc}";

struct PlantedLinks : ::testing::Test {
  Flow flow;
  // A file outside the data directory that a link may point at.
  TempDir outside;
  std::string precious = (outside / "PRECIOUS").string();

  void SetUp() override {
    flow.create(kFields, kRows);
    flow.index("NAME", "NAME");
    flow.listIndexes({"NAME"});
    outside.write("PRECIOUS", "not to be touched");
  }
  bool isLink(const std::string& name) const { return fs::is_symlink(flow.path(name)); }
};

// A link planted under the marker's or the replacement's name, pointing at a file outside
// or at a name nothing has yet: the run that changes and writes back the index makes its own
// files there, and outside nothing is made, emptied or written.
TEST_F(PlantedLinks, ALinkUnderAMarkerOrReplacementNameLeadsNoWriteOut) {
  struct Case {
    const char* planted;
    const char* target;
  } cases[] = {
      {"NAME.NDX.q7w", "ABSENT"}, {"NAME.NDX.q7new", "PRECIOUS"}, {"NAME.NDX.q7new", "ABSENT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.planted) + " to " + c.target);
    fs::remove(outside / "ABSENT");
    Flow f;
    f.create(kFields, kRows);
    f.index("NAME", "NAME");
    f.listIndexes({"NAME"});
    fs::create_symlink(outside / c.target, f.path(c.planted));
    ASSERT_EQ(f.run("calc", kUpperNames), 0) << f.last.errors;
    EXPECT_EQ(outside.read("PRECIOUS"), "not to be touched");
    EXPECT_FALSE(fs::exists(outside / "ABSENT"));
    EXPECT_FALSE(fs::is_symlink(f.path("NAME.NDX")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.path(c.planted))));
    EXPECT_EQ(f.records().front(), "0|BOLT|10|steel");
    EXPECT_TRUE(f.indexChecks("NAME"));
  }
}

// An index of the list that is a link, even to a file beside it, is left out with the drive
// layer's words and never used: the run changes the records, not the file behind the link.
TEST_F(PlantedLinks, AListedIndexThatIsALinkIsLeftOut) {
  fs::rename(flow.path("NAME.NDX"), flow.path("REAL.NDX"));
  fs::create_symlink("REAL.NDX", flow.path("NAME.NDX"));
  const std::string real = flow.suite.read(flow.path("REAL.NDX"));
  ASSERT_EQ(flow.run("calc", kUpperNames), 0) << flow.last.errors;
  EXPECT_NE(flow.last.errors.find("Index NAME left out: NAME.NDX: its file leads off the drive"),
            std::string::npos)
      << flow.last.errors;
  EXPECT_EQ(flow.records().front(), "0|BOLT|10|steel");
  EXPECT_EQ(flow.suite.read(flow.path("REAL.NDX")), real);
  EXPECT_TRUE(isLink("NAME.NDX"));
}

// The table or its memo file as a link is refused at the start, with one line and nothing
// read or written through it.
TEST_F(PlantedLinks, ATableOrMemoFileThatIsALinkIsRefused) {
  for (const char* ext : {".DBF", ".DBT"}) {
    SCOPED_TRACE(ext);
    Flow f;
    f.create(kFields, kRows);
    const std::string name = "PARTS" + std::string(ext);
    fs::rename(f.path(name), f.path(std::string("REAL") + ext));
    fs::create_symlink(std::string("REAL") + ext, f.path(name));
    EXPECT_EQ(f.run("calc", kUpperNames), 2);
    EXPECT_EQ(f.last.errors, "q7: " + name + ": its file leads off the drive\n");
  }
}

// A rules file that is a link is not read: the rules module stops on the path error, and the
// file behind the link is as it was.
TEST_F(PlantedLinks, ARulesFileThatIsALinkIsNotRead) {
  flow.suite.write(flow.path("OTHER.RUL"), "not rules");
  fs::create_symlink("OTHER.RUL", flow.path("PARTS.RUL"));
  flow.run("rules", "{Enter}{Esc}{Esc}{Esc}");
  EXPECT_NE(flow.screens().find("Path error"), std::string::npos) << flow.screens();
  EXPECT_EQ(flow.suite.read(flow.path("OTHER.RUL")), "not rules");
  EXPECT_TRUE(isLink("PARTS.RUL"));
}

// Replacements a killed run left beside the session's own files go when the next session
// starts; files of the same pattern named after no file of the session, and links, stay.
TEST_F(PlantedLinks, LeftoverReplacementsOfTheSessionsFilesAreRemovedAtTheStart) {
  const char* ours[] = {"NAME.NDX.q7new", "PARTS.RUL.q7new", "PARTS.DRF.q7new", "PARTS.DBT.q7new"};
  const char* others[] = {"OTHER.NDX.q7new", "NOTES.TXT.q7new"};
  for (const char* name : ours) flow.suite.write(flow.path(name), "half written");
  for (const char* name : others) flow.suite.write(flow.path(name), "someone else's");
  fs::create_symlink(precious, flow.path("PARTS.DBF.q7new"));
  const RunResult menu = flow.suite.run("q7", {"PARTS.DBF"}, "{Esc}");
  ASSERT_EQ(menu.status, 0) << menu.errors;
  for (const char* name : ours) EXPECT_FALSE(fs::exists(flow.path(name))) << name;
  for (const char* name : others)
    EXPECT_EQ(flow.suite.read(flow.path(name)), "someone else's") << name;
  EXPECT_TRUE(isLink("PARTS.DBF.q7new"));
  EXPECT_EQ(outside.read("PRECIOUS"), "not to be touched");
}

}  // namespace
}  // namespace q7::test
