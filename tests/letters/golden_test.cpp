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

TEST(LetterGolden, NumbersJustifiedAndMoney) {
  LetterFlow flow;
  flow.golden("NUMBERS.LTR");
  expectGolden(flow, "NUMBERS", "NUMBERS.LST");
}

// The letter has a byte order mark and carriage returns alone as line ends; its include file
// line feeds alone and an end-of-file mark.
TEST(LetterGolden, LineEndsFillSwitchesAndMemoLines) {
  LetterFlow flow;
  flow.golden("LINES.LTR");
  flow.golden("LINES.TXT");
  expectGolden(flow, "LINES", "LINES.LST");
}

// Names with apostrophes, accented letters and "!" in them.
TEST(LetterGolden, RecordDataAsItStands) {
  LetterFlow flow;
  flow.people(
      "NAME,TITLE,CITY,AMOUNT,SINCE,ACTIVE,NOTES\n"
      "Sean O'Brien,,Buy!now,,,,\n"
      "Jos\u00e9 Mu\u00f1oz,,C\u00f3rdoba,,,,\n"
      "Go!Team,,!D,,,,\n"
      "Ann 'Nan' L\u00e9e-Zo\u00eb,,Cork,,,,\n");
  flow.golden("DATA.LTR");
  expectGolden(flow, "DATA", "DATA.LST");
}

}  // namespace
}  // namespace q7::test
