// Golden listing files: each letter of tests/letters/golden printed for the four people of
// the flow database to a listing file, compared byte for byte with the .LST beside it. The
// clock is fixed (14 June 1995, 10:30). Q7_UPDATE_GOLDEN=1 writes the listings instead, to
// be read through before they are committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "letters/letter_flow.h"
#include "support/temp_dir.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

fs::path goldenPath(const std::string& name) {
  return fs::path(Q7_SOURCE_DIR) / "tests" / "letters" / "golden" / name;
}

void expectGolden(LetterFlow& flow, const std::string& letter, const std::string& listing) {
  ASSERT_EQ(flow.run(toListing(letter, kGoldenMargins)), 0) << flow.last.errors;
  const std::string printed = flow.listing();
  if (std::getenv("Q7_UPDATE_GOLDEN")) {
    writeFile(goldenPath(listing), printed);
    return;
  }
  EXPECT_EQ(printed, readFile(goldenPath(listing))) << "differs from " << listing;
}

TEST(LetterGolden, CommandsConditionsAndIncludes) {
  LetterFlow flow;
  flow.golden("COMMANDS.LTR");
  flow.golden("PARA.TXT");
  expectGolden(flow, "COMMANDS", "COMMANDS.LST");
}

TEST(LetterGolden, FieldsOptionsEquationsAndMemos) {
  LetterFlow flow;
  flow.golden("OPTIONS.LTR");
  expectGolden(flow, "OPTIONS", "OPTIONS.LST");
}

TEST(LetterGolden, SystemCodesCodeGroupsAndPages) {
  LetterFlow flow;
  flow.golden("CODES.LTR");
  expectGolden(flow, "CODES", "CODES.LST");
}

}  // namespace
}  // namespace q7::test
