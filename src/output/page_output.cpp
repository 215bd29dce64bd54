#include "output/page_output.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "frame/print_prompts.h"
#include "output/code_list.h"
#include "output/device_error.h"
#include "output/pending_output.h"
#include "output/system_codes.h"
#include "platform/clock.h"

namespace q7 {

namespace {

constexpr int kPageNumberIndent = 72;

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
    fillPage(m, out);
  }
}

void fillPage(Module& m, OutputChannel& out) {
  for (; out.lineNumber <= m.block.printer.pageLength; ++out.lineNumber) printLine(m, out, "");
}

int formFeedTargetSecond(int nowSecond, int delay) { return (nowSecond + delay) % 60; }

PageModel pagesOf(const PageLayout& layout) {
  PageModel pages;
  pages.countsLines = layout.pageLines != 0;
  pages.lastLine = layout.pageBody();
  pages.header.lines.assign(static_cast<std::size_t>(std::max(layout.topMargin, 0)), std::string());
  pages.header.shown = true;
  return pages;
}

void startFirstPage(Module& m, OutputChannel& out, const PageModel& pages) {
  out.pageNumber = 1;
  out.lineNumber = 1;
  startPage(m, out, pages);
}

void startPage(Module&, OutputChannel& out, const PageModel& pages) {
  // Held back until something is printed on the page (output_channel.h); the lines are
  // counted now, as if written.
  const PageHeader& header = pages.header;
  std::string start;
  if (header.pageNumberLine) {
    start +=
        std::string(kPageNumberIndent, ' ') + "Page" + systemPageText(out.pageNumber) + "\r\n\r\n";
    out.lineNumber += 2;
  }
  std::string shown;
  for (const std::string& line : header.lines) {
    start += line + "\r\n";
    if (header.shown) shown += line + "\r\n";
    ++out.lineNumber;
  }
  out.pageHeld = true;
  out.heldStart = std::move(start);
  out.heldShown = std::move(shown);
}

void dropHeldPage(OutputChannel& out) {
  out.pageHeld = false;
  out.heldStart.clear();
  out.heldShown.clear();
}

bool countLine(Module& m, OutputChannel& out, const PageModel& pages) {
  if (!pages.countsLines) return false;
  ++out.lineNumber;
  if (out.lineNumber <= pages.lastLine) return false;
  nextPage(m, out, pages);
  return true;
}

void nextPage(Module& m, OutputChannel& out, const PageModel& pages) {
  endPage(m, out);
  startPage(m, out, pages);
}

void endPage(Module& m, OutputChannel& out) {
  // Nothing printed since the page started: no page to end, no blank sheet.
  if (out.pageHeld || m.block.printer.pageLength == 0) {
    dropHeldPage(out);
    out.lineNumber = 1;
    return;
  }
  if (out.singleSheets && out.destination == Destination::printer) {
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
