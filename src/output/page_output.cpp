#include "output/page_output.h"

#include <chrono>
#include <string>
#include <thread>

#include "frame/print_prompts.h"
#include "output/code_list.h"
#include "output/device_error.h"
#include "output/pending_output.h"
#include "platform/clock.h"

namespace q7 {

namespace {

// Waits until the clock's second is the target. The clock may be fixed (tests, headless
// runs), so the wait also ends once the delay has passed by elapsed time.
void waitAfterFormFeed(int delay) {
  const int target = formFeedTargetSecond(nowLocal().second, delay);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(delay % 60 + 1);
  while (nowLocal().second != target && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

void finishSheet(Module& m, OutputChannel& out) {
  const PrinterDriver& driver = m.block.printer;
  if (driver.ejectType == 1) {
    printText(m, out, "\f");
    if (out.destination == Destination::printer && driver.delay > 0) {
      // The wait is for the paper to move: the form feed must be on the printer.
      flushOutput(m, out);
      waitAfterFormFeed(driver.delay);
    }
  } else if (driver.ejectType == 3) {
    sendCodes(m, out, driver.ejectCodes);
  } else {
    for (int line = out.lineNumber; line <= driver.pageLength; ++line) printLine(m, out, "");
  }
}

int formFeedTargetSecond(int nowSecond, int delay) { return (nowSecond + delay) % 60; }

void countLine(Module& m, OutputChannel& out, const PageLayout& layout) {
  if (layout.pageLines == 0) return;
  ++out.lineNumber;
  if (out.destination != Destination::screen && out.lineNumber > layout.pageBody()) {
    endPage(m, out);
    startPage(m, out, layout);
  }
}

void startPage(Module& m, OutputChannel& out, const PageLayout& layout) {
  for (int i = 0; i < layout.topMargin; ++i) {
    printLine(m, out, "");
    mirrorLineEnd(m, out);
    ++out.lineNumber;
  }
}

void endPage(Module& m, OutputChannel& out) {
  if (m.block.printer.pageLength == 0) {
    out.lineNumber = 1;
    return;
  }
  if (out.singleSheets) {
    waitForSheet(m, out);
  } else {
    finishSheet(m, out);
  }
  ++out.pageNumber;
  out.lineNumber = 1;
}

void waitForSheet(Module& m, OutputChannel& out) {
  flushOutput(m, out);
  if (out.destination == Destination::printer) {
    closeProtected(m, out);
    openProtected(m, out);
  }
  if (!askForNextSheet(m)) throw PrintRunStopped{};
}

}  // namespace q7
