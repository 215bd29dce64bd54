/*
 * Drives the printer setup screen and the end-of-session screen with scripted keys and checks what
 * they show, change and print. A PrintModule gets its keys up front, the test fills in the printer
 * block and the output, then one call runs the screen until a key ends it. The back end keeps a
 * copy of the screen for each wait for a key, so waits[n] is what stood there before key n+1 was
 * taken. Paper movements are checked as bytes in a file that stands in for LPT1.
 */
#include "output/printer_setup.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "frame/config_records.h"
#include "output/destination.h"
#include "output/pending_output.h"

namespace q7 {
namespace {

using test::DriverLines;
using test::PrintModule;

// Rows count from 1 and take 81 characters in the dump, 80 columns and one separator. Row 25
// therefore starts at offset 24 * 81 = 1944.
std::string rowOf(const std::string& screen, int row) { return screen.substr((row - 1) * 81, 80); }

TEST(PrinterSetup, TheScreenAndItsTwoAnswers) {
  // Small and capital y both count as yes: one question is answered with each, and both flags end
  // up true although the first screen shows N for both.
  PrintModule p(
      "X{Enter}"
      "y{Enter}"
      "Y{F10}");
  DriverLines a;
  a.name = "Office laser";
  p.driver('A', a);
  p.m.block.printerLetter = 'A';
  readPrinterDriver(p.m);
  p.out.destination = Destination::printer;
  EXPECT_TRUE(showPrinterSetup(p.m, p.out));
  EXPECT_TRUE(p.out.singleSheets);
  EXPECT_TRUE(p.out.compressedPrint);
  EXPECT_EQ(p.beeps(), 1);  // X is no answer
  const std::string& first = p.backEnd->waits[0];
  EXPECT_NE(rowOf(first, 1).find("P r i n t e r   S e t u p"), std::string::npos);
  EXPECT_EQ(rowOf(first, 6).substr(0, 25), "Printer    : Office laser");
  EXPECT_EQ(rowOf(first, 8).substr(0, 31), "Use single sheets     [Y/N] : N");
  EXPECT_EQ(rowOf(first, 10).substr(0, 31), "Use compressed print  [Y/N] : N");
  EXPECT_EQ(rowOf(first, 24).substr(0, 21), "Pause after each page");
  EXPECT_EQ(rowOf(first, 25).substr(0, 71),
            "F10Print   F9Change Printer   F1Line Feed Printer   F2Form Feed Printer");
  EXPECT_EQ(rowOf(p.backEnd->waits.back(), 24).substr(0, 20), "Use compressed print");
}

TEST(PrinterSetup, F9WithoutDriversShowsTheNoticeAndComesBack) {
  // Three keys give three waits: the setup screen, the notice that Enter dismisses, and the setup
  // screen again. Esc then makes the call return false, where F10 returns true.
  PrintModule p("{F9}{Enter}{Esc}");
  p.out.destination = Destination::printer;
  EXPECT_FALSE(showPrinterSetup(p.m, p.out));
  ASSERT_EQ(p.backEnd->waits.size(), 3u);
  EXPECT_NE(rowOf(p.backEnd->waits[1], 1).find("N o t i c e"), std::string::npos);
  EXPECT_EQ(rowOf(p.backEnd->waits[1], 6).substr(0, 71),
            "No printer drivers available. Create with option 'OTHER' from main menu");
  EXPECT_NE(rowOf(p.backEnd->waits[2], 1).find("P r i n t e r   S e t u p"), std::string::npos);
}

TEST(PrinterSetup, F9ChoosesAnotherPrinterAndSavesTheLetter) {
  // The letter B chooses in the picker without Enter, and F10 then leaves the setup screen. The
  // choice must reach three places: the printer block, the device name of the output, and the
  // configuration file.
  PrintModule p("{F9}B{F10}");
  DriverLines a, b;
  a.name = "First";
  b.name = "Second";
  b.device = "COM1";
  b.ejectType = 3;
  p.driver('A', a);
  p.driver('B', b);
  p.m.block.printerLetter = 'A';
  readPrinterDriver(p.m);
  p.out.destination = Destination::printer;
  p.out.deviceName = "LPT1";
  EXPECT_TRUE(showPrinterSetup(p.m, p.out));
  EXPECT_EQ(p.m.block.printerLetter, 'B');
  EXPECT_EQ(p.m.block.printer.ejectType, 3);
  EXPECT_EQ(p.out.deviceName, "COM1");
  EXPECT_EQ(rowOf(p.backEnd->waits.back(), 6).substr(0, 19), "Printer    : Second");
  // Read back from disk, because a letter changed only in memory would pass the checks above. The
  // record has a fixed length of 256 bytes.
  const std::string config = PrintModule::read(p.root / "program/Q7.CFG");
  ASSERT_EQ(config.size(), 256u);
  EXPECT_EQ(readConfigurationRecord(config).printerLetter, 'B');
  // The picker started on the current printer.
  EXPECT_NE(p.backEnd->waits[1].find("P r i n t e r   C o n f i g u r a t i o n"),
            std::string::npos);
}

TEST(PrinterSetup, F1AndF2MoveThePaper) {
  // F1 sends one line feed and F2 then ejects by type: 1 sends a form feed, 3 sends the driver's
  // own codes, so "27,12" becomes the bytes 1B 0C, and 0 sends line feeds. With a page length of 3
  // the last case gives 1 + 3 = 4 line ends, so the line from F1 is not counted towards the page.
  struct Case {
    int ejectType;
    int pageLength;
    std::string ejectCodes;
    std::string paper;
  } cases[] = {
      {1, 66, "", "\r\n\f"},
      {3, 66, "27,12", "\r\n\x1b\x0c"},
      {0, 3, "", "\r\n\r\n\r\n\r\n"},  // empty lines up to the page length
  };
  for (const auto& c : cases) {
    PrintModule p("{F1}{F2}{F10}");
    p.printers("LPT1 = file " + p.home("paper").string() + "\n");
    p.m.block.printer.ejectType = c.ejectType;
    p.m.block.printer.pageLength = c.pageLength;
    p.m.block.printer.ejectCodes = c.ejectCodes;
    p.out.destination = Destination::printer;
    p.out.deviceName = "LPT1";
    p.out.singleSheets = true;  // switched off for the moment: no pause
    EXPECT_TRUE(showPrinterSetup(p.m, p.out));
    EXPECT_EQ(PrintModule::read(p.home("paper")), c.paper) << c.ejectType;
    // The output is opened just for the paper movement and must be closed again afterwards.
    EXPECT_FALSE(p.out.open);
  }
}

// F1 and F2 on a printer that cannot be opened, or with a driver whose eject codes cannot
// be sent, say so and stay on the screen.
TEST(PrinterSetup, PaperMovesThatCannotBeMadeSayWhy) {
  // Each failed movement takes two waits, the message and the setup screen after it, so the five
  // waits are setup, message, setup, message, setup.
  PrintModule p("{F1}{Enter}{F2}{Enter}{F10}");
  p.printers("LPT1 = device " + p.home("no-such-dir/lp0").string() + "\n");
  p.out.destination = Destination::printer;
  p.out.deviceName = "LPT1";
  p.m.block.printerLetter = 'C';
  EXPECT_TRUE(showPrinterSetup(p.m, p.out));
  EXPECT_EQ(p.beeps(), 2);
  ASSERT_EQ(p.backEnd->waits.size(), 5u);
  // The device's long path is cut at its start, so that its end shows.
  std::string message = rowOf(p.backEnd->waits[1], 24);
  // A row is always 80 columns wide, so the blanks after the message must go before its end can be
  // compared.
  message.erase(message.find_last_not_of(' ') + 1);
  EXPECT_TRUE(message.starts_with("Cannot print on LPT1: No such file or directory (..."))
      << message;
  EXPECT_TRUE(message.ends_with("/home/no-such-dir/lp0)")) << message;
  // 256 does not fit in a byte. The device still cannot be opened, yet the message is about the
  // codes, so they are checked before the device failure is reported. The first run used waits 0
  // to 4, which makes 5 the new setup screen and 6 the message.
  p.m.block.printer.ejectCodes = "27,256";
  p.m.block.printer.ejectType = 3;
  p.type("{F2}{Enter}{F10}");
  EXPECT_TRUE(showPrinterSetup(p.m, p.out));
  EXPECT_EQ(rowOf(p.backEnd->waits[6], 24).substr(0, 62),
            "Printer driver Q7.PTC line 7: a code outside 0 to 255 (27,256)");
}

TEST(PrinterSetup, TheEndOfSessionScreenMovesThePaperUntilF10) {
  // Closing the output brings up this screen, and it stays until F10. The x moves no paper and
  // only causes one more wait, hence four waits for four keys. In the file the init codes 27,64
  // come first as ESC @, then the printed line, then the line feed of F1 and the form feed of F2.
  PrintModule p("{F1}{F2}x{F10}");
  p.printers("LPT1 = file " + p.home("paper").string() + "\n");
  p.m.block.printer.ejectType = 1;
  p.m.block.printer.pageLength = 0;
  p.m.block.printer.initCodes = "27,64";
  p.openPrinterOutput("LPT1");
  printLine(p.m, p.out, "text");
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.home("paper")), "\x1b@text\r\n\r\n\f");
  EXPECT_NE(rowOf(p.backEnd->waits[0], 1).find("E n d   o f   S e s s i o n"), std::string::npos);
  EXPECT_EQ(rowOf(p.backEnd->waits[0], 25).substr(0, 56),
            "F10Main Menu   F1Line Feed Printer   F2Form Feed Printer");
  EXPECT_EQ(p.backEnd->waits.size(), 4u);
}

}  // namespace
}  // namespace q7
