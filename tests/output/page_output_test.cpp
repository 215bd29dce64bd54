// The bytes a run leaves in a listing file: page ends by eject type, margins, codes.
#include "output/page_output.h"
#include "output/pending_output.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "frame/kit.h"
#include "output/code_list.h"
#include "output/destination.h"
#include "output/printer_setup.h"

namespace q7 {
namespace {

using test::PrintModule;

std::string empties(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\r\n";
  return text;
}

std::string textLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

// One letter as the letter run writes it: page counters from 1, the top margin, every line
// counted, the page end.
void printLetter(PrintModule& p, const PageLayout& layout, int lines) {
  const PageModel pages = pagesOf(layout);
  startFirstPage(p.m, p.out, pages);
  for (int i = 1; i <= lines; ++i) {
    printLine(p.m, p.out, "L" + std::to_string(i));
    countLine(p.m, p.out, pages);
  }
  endPage(p.m, p.out);
}

PageLayout page66() {
  PageLayout layout;
  layout.pageLines = 66;
  layout.topMargin = 6;
  layout.bottomMargin = 6;
  return layout;
}

TEST(PageOutput, FormFeedPagesCarryTextOnLines7To60) {
  PrintModule p;
  p.m.block.printer.pageLength = 66;
  p.m.block.printer.ejectType = 1;
  p.openListing("OUT.LST");
  printLetter(p, page66(), 60);
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")),
            empties(6) + textLines(1, 54) + "\f" + empties(6) + textLines(55, 60) + "\f");
}

TEST(PageOutput, BlankLineEjectFillsEveryPageTo66Lines) {
  PrintModule p;
  p.m.block.printer.pageLength = 66;
  p.m.block.printer.ejectType = 0;
  p.openListing("OUT.LST");
  printLetter(p, page66(), 60);
  EXPECT_EQ(p.out.pageNumber, 3);
  closeOutput(p.m, p.out);
  // After line 60 the line number is 61: lines 61 to 66 are written empty.
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), empties(6) + textLines(1, 54) + empties(6) +
                                                      empties(6) + textLines(55, 60) + empties(54));
}

TEST(PageOutput, EjectCodesEndThePageForEjectType3) {
  PrintModule p;
  p.m.block.printer.pageLength = 66;
  p.m.block.printer.ejectType = 3;
  p.m.block.printer.ejectCodes = "27,12";
  p.openListing("OUT.LST");
  PageLayout layout = page66();
  layout.topMargin = 0;
  printLetter(p, layout, 2);
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), textLines(1, 2) + "\x1b\x0c");
}

TEST(PageOutput, PageLengthZeroNeverEndsAPage) {
  PrintModule p;
  p.m.block.printer.pageLength = 0;
  p.m.block.printer.ejectType = 1;
  p.openListing("OUT.LST");
  PageLayout layout;
  layout.pageLines = 0;
  layout.topMargin = 2;
  printLetter(p, layout, 100);
  // With no page length, neither counting 100 lines nor endPage leaves a counter above 1, and no
  // form feed is written although the eject type is 1.
  EXPECT_EQ(p.out.pageNumber, 1);
  EXPECT_EQ(p.out.lineNumber, 1);
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), empties(2) + textLines(1, 100));
}

TEST(PageOutput, StartAndClosingCodesFrameTheListing) {
  PrintModule p;
  PrinterDriver& d = p.m.block.printer;
  // Spaces and commas both separate codes, so this list and the reset list below give the same
  // bytes, ESC and @.
  d.initCodes = "27 64";
  d.compressedOnCodes = "15";
  d.compressedOffCodes = "18";
  d.resetCodes = "27,64";
  d.pageLength = 0;
  // Set before the output opens: code 15 goes out after the start codes and before the text, and
  // at the close 18 goes out before the reset codes.
  p.out.compressedPrint = true;
  PrintModule::write(p.data("OUT.LST"), "an older listing, replaced");
  p.openListing("OUT.LST");
  printText(p.m, p.out, "text");
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), "\x1b@\x0ftext\x12\x1b@");
  EXPECT_EQ(p.out.outputKind, OutputKind::none);
}

TEST(PageOutput, SingleSheetsPauseInsteadOfEjectingOnlyOnThePrinter) {
  PrintModule p("x{F10}");  // the printer ends with the End of Session
  p.m.block.printer.pageLength = 66;
  p.m.block.printer.ejectType = 1;
  p.out.singleSheets = true;
  p.printers("LPT1 = file " + p.home("paper").string() + "\n");
  p.openPrinterOutput("LPT1");
  PageLayout layout = page66();
  layout.topMargin = 0;
  printLetter(p, layout, 1);
  EXPECT_EQ(p.out.pageNumber, 2);
  ASSERT_GE(p.backEnd->waits.size(), 1u);
  EXPECT_NE(p.backEnd->waits[0].find("Any KeyNext Sheet"), std::string::npos);
  EXPECT_EQ(p.row(24).substr(0, 50), std::string(50, ' '));
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.home("paper")), textLines(1, 1));  // no form feed

  // A listing file has no sheets to feed: its pages end by the eject type.
  PrintModule f;
  f.m.block.printer.pageLength = 66;
  f.m.block.printer.ejectType = 1;
  f.out.singleSheets = true;
  f.openListing("OUT.LST");
  printLetter(f, layout, 1);
  EXPECT_TRUE(f.backEnd->waits.empty());
  closeOutput(f.m, f.out);
  EXPECT_EQ(PrintModule::read(f.data("OUT.LST")), textLines(1, 1) + "\f");

  PrintModule q("{Esc}");
  q.m.block.printer.pageLength = 66;
  q.out.singleSheets = true;
  q.printers("LPT1 = file " + q.home("paper").string() + "\n");
  q.openPrinterOutput("LPT1");
  EXPECT_THROW(endPage(q.m, q.out), PrintRunStopped);
}

// A page end with nothing printed since the page started does nothing: its header and empty
// lines are left out, and no page is ejected or paused for.
TEST(PageOutput, APageWithNothingPrintedIsNotEnded) {
  for (const int ejectType : {0, 1, 3}) {
    PrintModule p;
    p.m.block.printer.pageLength = 66;
    p.m.block.printer.ejectType = ejectType;
    p.m.block.printer.ejectCodes = "27,12";
    p.openListing("OUT.LST");
    PageModel pages = pagesOf(page66());
    pages.header.pageNumberLine = true;
    startFirstPage(p.m, p.out, pages);
    printLine(p.m, p.out, "");
    countLine(p.m, p.out, pages);
    endPage(p.m, p.out);  // only its header and an empty line: nothing
    EXPECT_EQ(p.out.pageNumber, 1) << ejectType;
    startFirstPage(p.m, p.out, pages);
    printLine(p.m, p.out, "L1");
    countLine(p.m, p.out, pages);
    nextPage(p.m, p.out, pages);  // ends the page with L1; the next one starts
    endPage(p.m, p.out);          // nothing on it
    EXPECT_EQ(p.out.pageNumber, 2) << ejectType;
    startFirstPage(p.m, p.out, pages);  // a header never followed by text
    closeOutput(p.m, p.out);
    const std::string ends = ejectType == 1 ? "\f" : ejectType == 3 ? "\x1b\x0c" : empties(66 - 9);
    EXPECT_EQ(PrintModule::read(p.data("OUT.LST")),
              std::string(72, ' ') + "Page 1\r\n\r\n" + empties(6) + textLines(1, 1) + ends)
        << ejectType;
  }
}

// Short of a block, everything printed is on the device, and shown, once the pause waits.
TEST(PageOutput, TheSheetPauseFindsEverythingPrintedOnTheDevice) {
  for (const bool printer : {true}) {
    PrintModule p("x{F10}");  // the printer ends with the End of Session
    p.m.block.printer.pageLength = 66;
    p.m.block.printer.initCodes = "27,64";
    p.out.singleSheets = true;
    std::filesystem::path device = p.data("OUT.LST");
    if (printer) {
      device = p.home("paper");
      p.printers("LPT1 = file " + device.string() + "\n");
      p.openPrinterOutput("LPT1");
    } else {
      p.openListing("OUT.LST");
    }
    std::string atPause = "not paused";
    std::string rowAtPause;
    p.onWait([&](const ScreenBuffer& screen) {
      atPause = PrintModule::read(device);
      rowAtPause = screen.rowText(2);
    });
    PageLayout layout = page66();
    layout.topMargin = 1;
    const PageModel pages = pagesOf(layout);
    startFirstPage(p.m, p.out, pages);
    for (const char* line : {"Dear Sir,", "Yours"}) {
      printLine(p.m, p.out, line);
      mirrorText(p.m, p.out, line);
      mirrorLineEnd(p.m, p.out);
      countLine(p.m, p.out, pages);
    }
    endPage(p.m, p.out);
    EXPECT_EQ(atPause, "\x1b@\r\nDear Sir,\r\nYours\r\n") << printer;
    EXPECT_EQ(rowAtPause.substr(0, 10), "Dear Sir, ") << printer;
    closeOutput(p.m, p.out);
  }
}

TEST(PageOutput, EjectType2WaitsForTheFirstSheetOfThePrinterBeforeTheCodes) {
  PrintModule p("{Enter}{F10}");  // the printer ends with the End of Session
  p.m.block.printer.ejectType = 2;
  p.m.block.printer.initCodes = "27,64";
  p.printers("LPT1 = file " + p.home("paper").string() + "\n");
  std::string atWait = "not waited";
  std::string row24;
  p.onWait([&](const ScreenBuffer& screen) {
    if (atWait != "not waited") return;
    atWait = PrintModule::read(p.home("paper"));
    row24 = screen.rowText(24);
  });
  writeTextAt(p.m, 24, 1, "Enter the filename of the help line before");
  p.openPrinterOutput("LPT1");
  EXPECT_EQ(atWait, "");
  // The prompt stands alone on its row.
  EXPECT_EQ(row24, "Any KeyNext Sheet" + std::string(80 - 17, ' '));
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.home("paper")), "\x1b@");

  // A listing file has no sheets to feed.
  PrintModule f;
  f.m.block.printer.ejectType = 2;
  f.m.block.printer.initCodes = "27,64";
  f.openListing("OUT.LST");
  EXPECT_TRUE(f.backEnd->waits.empty());
  closeOutput(f.m, f.out);
  EXPECT_EQ(PrintModule::read(f.data("OUT.LST")), "\x1b@");
}

TEST(PageOutput, EachSheetIsAJobOfItsOwnOnAPrinter) {
  PrintModule p("{Enter}{Enter}{F10}");
  // The script runs once for each job and appends, so the markers show where the jobs end.
  p.tool("lp", "cat >> \"$Q7_HOME/printed\"; echo '<end of job>' >> \"$Q7_HOME/printed\"");
  p.printers("LPT1 = command lp\n");
  p.m.block.printer.pageLength = 66;
  p.out.singleSheets = true;
  p.openPrinterOutput("LPT1");
  PageLayout layout = page66();
  layout.topMargin = 0;
  printLetter(p, layout, 1);
  printLetter(p, layout, 1);
  // After the second sheet another job has been opened; it closes without text, which accounts for
  // the third marker. F10 answers the End of Session screen.
  closeOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.home("printed")),
            "L1\r\n<end of job>\nL1\r\n<end of job>\n<end of job>\n");
}

TEST(PageOutput, TheScreenShowsTextBelowWhatIsThereAndScrolls) {
  PrintModule p;
  writeTextAt(p.m, 1, 1, "title");
  writeTextAt(p.m, 3, 5, "something");
  writeTextAt(p.m, 25, 1, "key bar");
  p.out.destination = Destination::screen;
  p.out.outputKind = OutputKind::device;
  // Output starts on the row below the lowest text, leaving the key bar on row 25 out of account:
  // row 3 is taken, so printing begins on row 4.
  ASSERT_TRUE(openOutput(p.m, p.out));
  printText(p.m, p.out, "first");
  printLine(p.m, p.out, " line");
  printLine(p.m, p.out, "second");
  EXPECT_EQ(p.row(4).substr(0, 11), "first line ");
  EXPECT_EQ(p.row(5).substr(0, 7), "second ");
  // Row 6 takes the first of these, so the later ones scroll. With number 30 on row 23, row 1
  // shows 30 - 22 = 8.
  for (int i = 1; i <= 30; ++i) printLine(p.m, p.out, "more " + std::to_string(i));
  EXPECT_EQ(p.row(23).substr(0, 8), "more 30 ");
  EXPECT_EQ(p.row(1).substr(0, 8), "more 8  ");
  EXPECT_EQ(p.row(25).substr(0, 7), "key bar");
  sendCodes(p.m, p.out, "65,66");  // the screen never takes codes
  mirrorText(p.m, p.out, "CD");    // nor mirrored text: it is the output itself
  EXPECT_EQ(p.row(24), std::string(80, ' '));
}

TEST(PageOutput, MirroredTextFollowsThePrintedText) {
  PrintModule p;
  p.m.block.printer.pageLength = 0;
  p.openListing("OUT.LST");
  printText(p.m, p.out, "Dear");
  mirrorText(p.m, p.out, "Dear");
  printLine(p.m, p.out, " Sir,");
  mirrorText(p.m, p.out, " Sir,");
  mirrorLineEnd(p.m, p.out);
  mirrorText(p.m, p.out, "next");
  // Shown only once written.
  EXPECT_EQ(p.row(1), std::string(80, ' '));
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), "");
  // Writes the buffered bytes and then shows the mirrored text that waited for them. The word
  // "next" reaches the screen but not the file, as it was mirrored without being printed.
  flushOutput(p.m, p.out);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), "Dear Sir,\r\n");
  EXPECT_EQ(p.row(1).substr(0, 10), "Dear Sir, ");
  EXPECT_EQ(p.row(2).substr(0, 5), "next ");
}

TEST(PageOutput, TheWaitAfterAFormFeedEndsAtTheTargetSecond) {
  // 58 + 3 = 61 passes the minute and wraps to second 1.
  EXPECT_EQ(formFeedTargetSecond(58, 3), 1);
  EXPECT_EQ(formFeedTargetSecond(10, 60), 10);  // 60 or more waits the delay modulo 60
  EXPECT_EQ(formFeedTargetSecond(30, 125), 35);
}

// The two sample drivers of the README, as they print a one-line letter to a listing file.
TEST(PageOutput, TheSampleDriversPrintWhatTheReadmeSays) {
  // Driver B sends no codes and ejects with empty lines: one text line and 65 empty ones make the
  // 66 of the page.
  struct Case {
    char letter;
    std::string bytes;
  } cases[] = {
      {'A', "\x1b@L1\r\n\f\x1b@"},
      {'B', "L1\r\n" + empties(65)},
  };
  for (const auto& c : cases) {
    PrintModule p;
    const std::string name = std::string("Q7.PT") + c.letter;
    PrintModule::write(p.data(name),
                       PrintModule::read(std::filesystem::path(Q7_SOURCE_DIR) / "demo" / name));
    // The letter picks the driver file, so it must be set, and the file be on drive C:, before
    // readPrinterDriver runs.
    p.m.block.printerLetter = c.letter;
    readPrinterDriver(p.m);
    p.openListing("OUT.LST");
    PageLayout layout = page66();
    layout.topMargin = 0;
    printLetter(p, layout, 1);
    closeOutput(p.m, p.out);
    EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), c.bytes) << name;
  }
}

}  // namespace
}  // namespace q7
