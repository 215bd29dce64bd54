// Printers that really fail: a full device, print commands that fail, a pipe whose reader
// has gone, a listing file on a failing disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "base/failure.h"
#include "fixture.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "output/destination.h"
#include "output/page_output.h"
#include "output/pending_output.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/host_file.h"

namespace q7 {
namespace {

using test::PrintModule;

constexpr std::string_view kPromptRow24 = "Print device ERROR.";
constexpr std::string_view kPromptRow25 = "Re-try  Exit to Main Menu";

// Each showing of the prompt beeps once; nothing else in these tests beeps.
int promptsShown(const PrintModule& p) { return p.beeps(); }

bool leavesForTheMainMenu(const std::function<void()>& action) {
  try {
    action();
  } catch (const LeaveModule&) {
    return true;
  }
  return false;
}

TEST(DeviceError, AFullDeviceAsksAgainOnRetryAndExitLeaves) {
  PrintModule p("xR{Enter}");
  p.printers("LPT1 = device /dev/full\n");
  p.openPrinterOutput("LPT1");
  writeTextAt(p.m, 25, 1, "key bar");
  uint8_t errorAttr = 0, keyAttr = 0, normalAttr = 0;
  p.onWait([&](const ScreenBuffer& s) {
    errorAttr = s.at(24, 1).attr;
    keyAttr = s.at(25, 1).attr;
    normalAttr = s.at(25, 2).attr;
  });
  bool cleanedUp = false;
  setAbortCleanup(p.m, [&] {
    cleanedUp = true;
    closeOutput(p.m, p.out);
  });
  printLine(p.m, p.out, "never printed");
  EXPECT_TRUE(leavesForTheMainMenu([&] { flushOutput(p.m, p.out); }));
  ASSERT_EQ(p.backEnd->waits.size(), 3u);  // x is ignored, R writes again and fails again
  EXPECT_EQ(promptsShown(p), 2);
  const std::string& first = p.backEnd->waits[0];
  EXPECT_EQ(first.substr(23 * 81, kPromptRow24.size()), kPromptRow24);
  EXPECT_EQ(first.substr(24 * 81, kPromptRow25.size()), kPromptRow25);
  EXPECT_EQ(first.substr(24 * 81 + 25, 55), std::string(55, ' '));  // "key bar" blanked
  EXPECT_EQ(errorAttr, attributeOf(12, 4));
  EXPECT_EQ(keyAttr, attributeOf(14, 0));
  EXPECT_EQ(normalAttr, attributeOf(7, 0));
  EXPECT_TRUE(cleanedUp);
  EXPECT_EQ(p.out.outputKind, OutputKind::none);
  EXPECT_EQ(p.row(1).find("L o a d i n g   M a i n   M e n u") != std::string::npos, true);
}

TEST(DeviceError, EveryExitKeyLeaves) {
  for (const char* key : {"E", "e", "{Esc}", "{Enter}", "{Abort}"}) {
    PrintModule p(key);
    p.printers("LPT1 = device /dev/full\n");
    p.openPrinterOutput("LPT1");
    printText(p.m, p.out, "x");
    EXPECT_TRUE(leavesForTheMainMenu([&] { flushOutput(p.m, p.out); })) << key;
  }
}

TEST(DeviceError, RetryStartsAFailedPrintCommandAgainWithTheWholeJob) {
  PrintModule p("R{F10}");
  // Fails the first time without reading; prints the second time.
  p.tool("flaky",
         "if [ -e \"$Q7_HOME/failed-once\" ]; then cat > \"$Q7_HOME/printed\"; "
         "else touch \"$Q7_HOME/failed-once\"; exit 1; fi");
  p.printers("LPT1 = command flaky\n");
  p.m.block.printer.initCodes = "27,64";
  p.m.block.printer.resetCodes = "27,69";
  p.openPrinterOutput("LPT1");
  writeTextAt(p.m, 25, 1, "key bar");
  printLine(p.m, p.out, "Dear Sir,");
  printLine(p.m, p.out, "Yours");
  closeOutput(p.m, p.out);
  EXPECT_EQ(promptsShown(p), 1);
  EXPECT_EQ(PrintModule::read(p.home("printed")),
            "\x1b@Dear Sir,\r\nYours\r\n\x1b"
            "E");
  // The end-of-session screen comes only once the job has printed.
  EXPECT_NE(p.backEnd->waits.back().find("E n d   o f   S e s s i o n"), std::string::npos);
}

TEST(DeviceError, APrintCommandThatFailsIsNeverTakenAsPrinted) {
  PrintModule p("R{Esc}");
  p.printers("LPT1 = command sh -c 'cat >/dev/null; exit 3'\n");
  p.openPrinterOutput("LPT1");
  printLine(p.m, p.out, "lost unless it prints");
  EXPECT_TRUE(leavesForTheMainMenu([&] { closeOutput(p.m, p.out); }));
  EXPECT_EQ(promptsShown(p), 2);  // at the close, and again after Retry
  for (const auto& screen : p.backEnd->waits)
    EXPECT_EQ(screen.find("E n d   o f   S e s s i o n"), std::string::npos);
}

TEST(DeviceError, APipeWhoseReaderHasGoneTakesTheLineOnceARenewedReaderIsThere) {
  PrintModule p("R{F10}");
  const std::string fifo = p.home("printer-pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  p.printers("LPT2 = device " + fifo + "\n");
  p.openPrinterOutput("LPT2");
  auto drain = [](int fd) {
    std::string got;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  };
  printLine(p.m, p.out, "one");
  flushOutput(p.m, p.out);
  EXPECT_EQ(drain(reader), "one\r\n");
  ::close(reader);
  reader = -1;
  p.onWait([&](const ScreenBuffer&) {
    if (reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  });
  printLine(p.m, p.out, "two");
  flushOutput(p.m, p.out);
  EXPECT_EQ(promptsShown(p), 1);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(drain(reader), "two\r\n");
  closeOutput(p.m, p.out);
  ::close(reader);
}

TEST(DeviceError, APrinterThatIsNotReadyForTheNextSheetIsOpenedAgainOnRetry) {
  PrintModule p("R{Enter}{F10}");
  const std::string fifo = p.home("printer-pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  p.printers("LPT2 = device " + fifo + "\n");
  p.m.block.printer.pageLength = 66;
  p.out.singleSheets = true;
  p.openPrinterOutput("LPT2");
  printLine(p.m, p.out, "sheet 1");
  flushOutput(p.m, p.out);
  char buffer[64];
  ASSERT_EQ(::read(reader, buffer, sizeof buffer), 9);
  ::close(reader);  // the printer goes away before the sheet pause opens it again
  reader = -1;
  p.onWait([&](const ScreenBuffer&) {
    if (reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  });
  endPage(p.m, p.out);
  EXPECT_EQ(promptsShown(p), 1);
  EXPECT_NE(p.backEnd->waits[1].find("Any KeyNext Sheet"), std::string::npos);
  printLine(p.m, p.out, "sheet 2");
  closeOutput(p.m, p.out);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 9);
  EXPECT_EQ(std::string(buffer, 9), "sheet 2\r\n");
  ::close(reader);
}

TEST(DeviceError, AListingFileOnAFailingDiskIsWrittenOnceAfterRetry) {
  PrintModule p("R");
  p.m.block.printer.resetCodes = "27,64";
  p.openListing("OUT.LST");
  printLine(p.m, p.out, "first line");
  host::setFaults({host::Fault{host::FaultOp::write, 1, true, EIO,
                               4}});  // "seco" reaches the disk, then it fails
  p.onWait([](const ScreenBuffer&) { host::setFaults({}); });
  printLine(p.m, p.out, "second line");
  closeOutput(p.m, p.out);
  EXPECT_EQ(promptsShown(p), 1);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), "first line\r\nsecond line\r\n\x1b@");
}

// Ten pages of long numbered lines, mirrored on the screen: several blocks.
void printNumberedPages(PrintModule& p) {
  PageLayout layout;
  layout.pageLines = 66;
  layout.topMargin = 6;
  layout.bottomMargin = 6;
  const PageModel pages = pagesOf(layout);
  startFirstPage(p.m, p.out, pages);
  for (int i = 1; i <= 540; ++i) {
    const std::string line = std::string(200, '.') + " line " + std::to_string(i);
    printLine(p.m, p.out, line);
    mirrorText(p.m, p.out, line);
    mirrorLineEnd(p.m, p.out);
    countLine(p.m, p.out, pages);
  }
  endPage(p.m, p.out);
}

// The highest line number on the screen's rows 1 to 23.
int lastLineShown(const ScreenBuffer& screen) {
  int last = 0;
  for (int row = 1; row <= 23; ++row) {
    const std::string text = screen.rowText(row);
    const std::size_t at = text.find(" line ");
    if (at != std::string::npos) last = std::max(last, std::stoi(text.substr(at + 6)));
  }
  return last;
}

TEST(DeviceError, AFailureInsideABlockIsRetriedOnceAndTheListingComesOutWhole) {
  PrintModule clean;
  clean.m.block.printer.pageLength = 66;
  clean.m.block.printer.initCodes = "27,64";
  clean.m.block.printer.resetCodes = "27,69";
  clean.openListing("OUT.LST");
  printNumberedPages(clean);
  closeOutput(clean.m, clean.out);
  const std::string whole = PrintModule::read(clean.data("OUT.LST"));
  ASSERT_GT(whole.size(), 3 * 32u * 1024);  // more than three blocks

  PrintModule p("R");
  p.m.block.printer.pageLength = 66;
  p.m.block.printer.initCodes = "27,64";
  p.m.block.printer.resetCodes = "27,69";
  p.openListing("OUT.LST");
  // The second block fails after 1000 of its bytes reached the disk.
  host::setFaults({host::Fault{host::FaultOp::write, 2, false, EIO, 1000}});
  std::string onDiskAtPrompt;
  int shownAtPrompt = -1;
  p.onWait([&](const ScreenBuffer& screen) {
    onDiskAtPrompt = PrintModule::read(p.data("OUT.LST"));
    shownAtPrompt = lastLineShown(screen);
    host::setFaults({});
  });
  printNumberedPages(p);
  closeOutput(p.m, p.out);
  EXPECT_EQ(promptsShown(p), 1);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), whole);  // nothing lost, nothing doubled

  // At the prompt the first block and part of the second were on the disk; the screen
  // showed no line that was not in the first block.
  ASSERT_GT(onDiskAtPrompt.size(), 1000u);
  EXPECT_EQ(onDiskAtPrompt, whole.substr(0, onDiskAtPrompt.size()));
  const std::size_t firstBlock = onDiskAtPrompt.size() - 1000;
  const std::string_view inFirstBlock = std::string_view(whole).substr(0, firstBlock);
  const std::size_t lastEnd = inFirstBlock.rfind(" line ");
  ASSERT_NE(lastEnd, std::string_view::npos);
  const int lastInFirstBlock = std::stoi(std::string(inFirstBlock.substr(lastEnd + 6)));
  EXPECT_GT(shownAtPrompt, 0);
  EXPECT_LE(shownAtPrompt, lastInFirstBlock);
}

TEST(DeviceError, ExitLeavesTheListingWithoutClosingCodes) {
  PrintModule p("E");
  p.m.block.printer.resetCodes = "27,64";
  p.openListing("OUT.LST");
  printLine(p.m, p.out, "kept");
  flushOutput(p.m, p.out);
  setAbortCleanup(p.m, [&] { closeOutput(p.m, p.out); });
  host::setFaults({host::Fault{host::FaultOp::write, 1, true, EIO, 0}});
  printLine(p.m, p.out, "failed");
  EXPECT_TRUE(leavesForTheMainMenu([&] { flushOutput(p.m, p.out); }));
  host::setFaults({});
  // The failed block is dropped with the channel: nothing more is written, not even by the
  // cleanup's close.
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), "kept\r\n");
  EXPECT_TRUE(p.out.pending.empty());
}

TEST(DeviceError, AFullDiskIsNoDeviceErrorButATrappedFailure) {
  PrintModule p;
  p.m.block.printer.resetCodes = "27,64";
  p.openListing("OUT.LST");
  host::setFaults({host::Fault{host::FaultOp::write, 1, true, ENOSPC, 2}});
  int code = 0;
  printLine(p.m, p.out, "too much");
  try {
    flushOutput(p.m, p.out);
  } catch (const Failure& failure) {
    code = failure.code;
  }
  host::setFaults({});
  EXPECT_EQ(code, dos::kDiskFull);
  EXPECT_EQ(promptsShown(p), 0);
  // The channel is dropped as Exit drops it: the close that follows on the way out writes
  // nothing, not even the closing codes.
  EXPECT_EQ(p.out.outputKind, OutputKind::none);
  closeOutput(p.m, p.out);
  EXPECT_EQ(promptsShown(p), 0);
  EXPECT_EQ(PrintModule::read(p.data("OUT.LST")), "to");  // what reached the disk
}

}  // namespace
}  // namespace q7
