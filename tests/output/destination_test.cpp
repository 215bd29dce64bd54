/*
 * Drives the choice of where a listing goes, from the menu to an open output, with scripted keys
 * and a fake console. A PrintModule takes the whole key script up front, the calls under test use
 * up its keys, and backEnd->waits keeps the screen as it stood at each wait for a key, which the
 * tests then read by row and column. chooseDestination only records the choice in p.out;
 * openOutput acts on it, and closeOutput must come before a test reads the listing back. Paths are
 * DOS names on drives mapped to temporary directories.
 */
#include "output/destination.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "output/pending_output.h"

namespace q7 {
namespace {

using test::DriverLines;
using test::PrintModule;

constexpr std::string_view kPrefix = "P r i n t   F o r m   L e t t e r :";

// Rows count from 1, and each takes 81 characters in a recorded screen: 80 columns and one
// separator. Row 24 therefore starts at 23 * 81 = 1863.
std::string rowOf(const std::string& screen, int row) { return screen.substr((row - 1) * 81, 80); }
// On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is erased
// and the result is empty.
std::string trimmedRow(const std::string& screen, int row) {
  std::string text = rowOf(screen, row);
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(Destination, EscOnTheMenuCancelsAndOpensNothing) {
  PrintModule p("{Esc}");
  // A value to be found unchanged at the end: choosing the screen would have made it 66, as the
  // next test shows.
  p.m.block.printer.pageLength = 60;
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::cancelled);
  EXPECT_EQ(p.out.outputKind, OutputKind::none);
  closeOutput(p.m, p.out);  // nothing to close, nothing shown
  EXPECT_EQ(p.backEnd->waits.size(), 1u);
  const std::string& menu = p.backEnd->waits[0];
  EXPECT_NE(rowOf(menu, 1).find(std::string(kPrefix) + "  P r i n t   D e s t i n a t i o n"),
            std::string::npos);
  EXPECT_EQ(rowOf(menu, 6).substr(26, 6), "Screen");
  EXPECT_EQ(rowOf(menu, 8).substr(26, 7), "Printer");
  EXPECT_EQ(rowOf(menu, 10).substr(26, 4), "File");
  EXPECT_EQ(rowOf(menu, 24).substr(0, 20), "Output to the screen");
  EXPECT_EQ(p.m.block.printer.pageLength, 60);
}

// One script serves four calls in turn, a line of keys for each: screen, printer, screen, printer.
// Going back and forth shows that the settings of one choice do not leak into the next.
TEST(Destination, TheChoicesSetThePrinterSettings) {
  PrintModule p(
      "{Down}{Down}S"
      "P{F10}"
      "S"
      "P{F10}");
  DriverLines a;
  a.device = "LPT2";
  a.pageLength = 50;
  std::string shortDriver = test::driverFile(a);
  // The length stands in the line "0,50,...", so cutting there drops that line and the one after
  // it, while the device name and eject type further up stay.
  shortDriver.resize(shortDriver.find("0,50"));  // no page length line: 60 stays
  PrintModule::write(p.data("Q7.PTA"), shortDriver);
  // The letter ends the driver file's name: 'A' goes with the Q7.PTA written above.
  p.m.block.printerLetter = 'A';
  // Both start values differ from the ones expected below, so a choice that set nothing would fail
  // the test.
  p.m.block.printer.defaultLeftMargin = 5;
  p.m.block.printer.ejectType = 0;
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::screen);
  EXPECT_EQ(p.m.block.printer.pageLength, 66);
  EXPECT_EQ(p.m.block.printer.defaultLeftMargin, 0);
  EXPECT_EQ(p.out.outputKind, OutputKind::device);
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::printer);
  // The length is 60 again although the screen choice has just set 66 and the cut driver file
  // gives none.
  EXPECT_EQ(p.m.block.printer.pageLength, 60);
  EXPECT_EQ(p.m.block.printer.ejectType, 1);
  EXPECT_EQ(p.out.deviceName, "LPT2");
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::screen);
  EXPECT_EQ(p.m.block.printer.pageLength, 66);
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::printer);
  EXPECT_EQ(p.m.block.printer.pageLength, 60);
}

// One wait for each key: the menu takes P, the setup screen takes Esc, and the menu, shown again,
// takes F.
TEST(Destination, EscOnPrinterSetupGoesBackToTheMenu) {
  PrintModule p("P{Esc}F{F10}");
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::file);
  ASSERT_GE(p.backEnd->waits.size(), 3u);
  EXPECT_NE(p.backEnd->waits[1].find("P r i n t e r   S e t u p"), std::string::npos);
  EXPECT_NE(p.backEnd->waits[2].find("P r i n t   D e s t i n a t i o n"), std::string::npos);
}

// The extension is added to a name of up to eight characters without a dot: "12345678" gets it,
// the nine characters of "LONGNAME1" do not. A dot, even a final one as in "A.", keeps the name as
// typed, and an empty entry keeps the previous name.
TEST(Destination, ListingFileNames) {
  struct Case {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"REPORT", "REPORT.LST"},
      {"REPORT.TXT", "REPORT.TXT"},
      {"LONGNAME1", "LONGNAME1"},
      {"12345678", "12345678.LST"},
      {"A.", "A."},
      {"", "OLD.LST"},
  };
  for (const auto& c : cases) EXPECT_EQ(listingFileName(c.typed, "OLD.LST"), c.expected) << c.typed;
}

// Enter goes from drive to path to name and then round to the drive. In the fifth case three
// Enters end on the drive, and two Ups lead back through the name to the path, where "sub" is
// typed.
TEST(Destination, TheFileScreenBuildsTheListingName) {
  struct Case {
    const char* keys;
    const char* device;
  } cases[] = {
      {"F{F10}", "C:\\Q7.LST"},
      {"F{Enter}letters{Enter}REPORT{F10}", "C:\\LETTERS\\REPORT.LST"},
      {"F{Enter} {Enter}{F10}", "C:\\Q7.LST"},   // an empty path is the root
      {"F{Up}NAME{Down}{F10}", "C:\\NAME.LST"},  // Up from the drive wraps
      {"F{Enter}{Enter}{Enter}{Up}{Up}sub{F10}", "C:\\SUB\\Q7.LST"},
      {"F{Enter}x{Enter}R{Esc}F{F10}", "C:\\X\\R.LST"},  // going back keeps what was typed
      {"Fd{F10}", "D:\\LISTS\\Q7.LST"},                  // a new drive brings its current directory
  };
  for (const auto& c : cases) {
    PrintModule p(c.keys);
    std::filesystem::create_directories(p.root / "d/lists");
    std::string error;
    p.m.drives.mapDrive('D', p.root / "d", error);
    // The current directories are indexed by drive letter from A = 0, so D is entry 3. The last
    // case expects this directory as its path without typing one.
    p.m.drives.currentDirs['D' - 'A'] = "\\LISTS";
    EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::file) << c.keys;
    EXPECT_EQ(p.out.deviceName, c.device) << c.keys;
    EXPECT_EQ(p.out.outputKind, OutputKind::file) << c.keys;
  }
}

TEST(Destination, ADriveThatCannotBeReadKeepsThePreviousDrive) {
  PrintModule p("FQ{Enter}{Enter}{F10}");
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::file);
  EXPECT_EQ(p.out.deviceName, "C:\\Q7.LST");
  bool shown = false;
  // Searches every recorded screen, so the test does not depend on which wait shows the error;
  // both rows must match on the same one.
  for (const auto& screen : p.backEnd->waits)
    if (rowOf(screen, 24).substr(0, 13) == "Drive Error  " &&
        rowOf(screen, 25).substr(0, 23) == "Press Enter to Continue")
      shown = true;
  EXPECT_TRUE(shown);
  EXPECT_EQ(p.out.outputDrive, "C:");
}

// The waits run: 0 the menu, 1 the file screen, 2 the question, 3 the file screen again after N.
// The second F10 brings the question back, and Y accepts it.
TEST(Destination, AnExistingFileIsReplacedOnlyAfterYes) {
  PrintModule p(
      "F{F10}N"
      "{F10}Y");
  PrintModule::write(p.data("Q7.LST"), "old");
  EXPECT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::file);
  EXPECT_EQ(rowOf(p.backEnd->waits[2], 24).substr(0, 34), "Overwrite existing file? [Y/N] : N");
  // After N, the file screen again.
  EXPECT_NE(p.backEnd->waits[3].find("O u t p u t   D r i v e  /  F i l e n a m e"),
            std::string::npos);
  ASSERT_TRUE(openOutput(p.m, p.out));
  printLine(p.m, p.out, "new");
  closeOutput(p.m, p.out);
  // The old text must be gone, not added to. Printed lines end in CR LF, whatever the host's own
  // line ending.
  EXPECT_EQ(PrintModule::read(p.data("Q7.LST")), "new\r\n");
}

// The flag works in reverse: 0 shows the notices and 1 leaves them out. With 0 the script needs
// two more Enters, one for each notice.
TEST(Destination, DiskChangeNoticesOnlyWhenTheFlagAsks) {
  for (int flag : {0, 1}) {
    PrintModule p(flag == 0 ? "F{F10}{Enter}{Enter}" : "F{F10}");
    p.m.block.diskChangePrompts = flag;
    p.m.block.programDrive = "C:";
    ASSERT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::file);
    ASSERT_TRUE(openOutput(p.m, p.out));
    closeOutput(p.m, p.out);
    std::string all;
    for (const auto& screen : p.backEnd->waits) all += screen;
    EXPECT_EQ(all.find("Make sure the FILE Disk is in drive C:") != std::string::npos, flag == 0);
    EXPECT_EQ(all.find("Make sure PROGRAM disk is in drive C:") != std::string::npos, flag == 0);
  }
}

// An output that cannot be opened says which file or device and why, on the message rows,
// and cancels the destination; nothing is left open.
TEST(Destination, AnOutputThatCannotBeOpenedSaysWhyAndCancels) {
  // The missing directory passes the file screen and fails only in openOutput. The last Enter
  // answers the error message.
  PrintModule p("F{Enter}nowhere{F10}{Enter}");
  ASSERT_EQ(chooseDestination(p.m, p.out, kPrefix), Destination::file);
  EXPECT_FALSE(openOutput(p.m, p.out));
  EXPECT_EQ(p.out.destination, Destination::cancelled);
  EXPECT_EQ(trimmedRow(p.backEnd->waits.back(), 24),
            "Cannot write C:\\NOWHERE\\Q7.LST: Path error");
  EXPECT_EQ(p.beeps(), 1);

  PrintModule q("P{F10}{Enter}");
  q.printers("LPT1 = bogus\n");  // a broken line: the printer is not ready
  q.m.block.printer.deviceName = "LPT1";
  ASSERT_EQ(chooseDestination(q.m, q.out, kPrefix), Destination::printer);
  EXPECT_FALSE(openOutput(q.m, q.out));
  EXPECT_EQ(q.out.destination, Destination::cancelled);
  EXPECT_EQ(trimmedRow(q.backEnd->waits.back(), 24),
            "Cannot print on LPT1: printers line 1 is malformed");
  closeOutput(q.m, q.out);  // nothing was opened: no codes, no prompt
  EXPECT_EQ(q.beeps(), 1);
  // The last screen is still the error's and the beep count is still 1, so the close neither asked
  // nor sounded anything.
  EXPECT_EQ(trimmedRow(q.backEnd->waits.back(), 25), "Press Enter to Continue");
}

}  // namespace
}  // namespace q7
