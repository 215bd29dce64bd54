// The page model both print runs share: counting lines and pages, the header that starts
// each page, ending pages as the printer driver asks, and the single-sheet pause.
//
// A run starts its first page (startFirstPage), calls countLine after every line end it
// counts, and ends the last page itself (endPage). A counted line past the model's last
// line ends the page and starts the next one with its header; so does nextPage, where the
// run itself ends a page early.
//
// Page ends (endPage), by the driver's eject type:
//   1      a form feed (code 12); on the printer, then the driver's delay in seconds
//   3      the driver's eject code list
//   other  empty lines from lineNumber up to and including the page length
// With single sheets on, the sheet pause takes the place of the page end on the printer (a
// listing file or the screen has no sheets to feed); with a driver page length of 0
// (continuous paper) nothing is written and pageNumber stays. A page on which nothing has
// been printed since it started (its header and empty lines are nothing) is not ended.
#pragma once

#include <string>
#include <vector>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// The page layout of a letter run, set on the margins screen (margins_screen.h); pagesOf
// gives its page model.
struct PageLayout {
  int pageLines = 0;     // lines per page: the driver's page length; 0 on the screen
  int topMargin = 0;     // empty lines written at the start of each page, 0 to 99
  int bottomMargin = 0;  // lines kept free at the end of each page, 0 to 99
  int leftMargin = 0;    // blank columns in front of each line, 0 to 99
  int columns = 72;      // width of the text the letter run fills, 10 to 999
  // The highest line number that may carry text.
  int pageBody() const { return pageLines - bottomMargin; }
};

// What starts every page: lines written, each adding 1 to lineNumber, before the page's
// first counted line.
struct PageHeader {
  // First a line of 72 blanks, "Page" and the page number (" 3"), then an empty line.
  bool pageNumberLine = false;
  std::vector<std::string> lines;  // then these lines, as they are
  // The lines are also shown on the screen when the destination is not the screen.
  bool shown = false;
};

// How a run's lines make pages.
struct PageModel {
  // False for output without pages: lines are not counted and no page ends by itself.
  bool countsLines = false;
  // The last line number that may carry text: the line counted past it ends the page.
  int lastLine = 0;
  PageHeader header;
};

// The letter run's pages: lines are counted when pageLines is not 0 (never on the screen,
// which has pageLines 0) up to the page body, and each page starts with topMargin empty
// lines, shown on the screen.
PageModel pagesOf(const PageLayout& layout);

// Page 1, line 1, then the header.
void startFirstPage(Module& m, OutputChannel& out, const PageModel& pages);
// Starts a page with its header, counted at once but held back with the empty lines after it
// until something else is printed on the page (output_channel.h): a page that ends with
// nothing printed on it leaves nothing behind.
void startPage(Module& m, OutputChannel& out, const PageModel& pages);
// Forgets a held page start: the output ends with nothing printed on its page.
void dropHeldPage(OutputChannel& out);
// After every counted line end: when the model counts lines, lineNumber + 1, and when it has
// passed the last line, endPage and startPage; true when a new page was started. May throw
// PrintRunStopped (the sheet pause).
bool countLine(Module& m, OutputChannel& out, const PageModel& pages);
// Finishes the page as above, then pageNumber + 1 and lineNumber = 1; a page with nothing
// printed since it started is not ended (its held start is dropped, lineNumber = 1). May
// throw PrintRunStopped (the sheet pause).
void endPage(Module& m, OutputChannel& out);
// endPage, then startPage: the run ends the page before it is full.
void nextPage(Module& m, OutputChannel& out, const PageModel& pages);

// The sheet pause: the pending bytes are written; for the printer, the channel is closed and
// opened again (so the printer has everything before the paper is changed); then the
// "Any Key" "Next Sheet" prompt (print_prompts.h). Esc or the abort key there throw
// PrintRunStopped.
void waitForSheet(Module& m, OutputChannel& out);

// A page end by the driver's eject type alone: endPage without the sheet pause and the
// counting (ejectPage uses it too).
void finishSheet(Module& m, OutputChannel& out);

// Empty lines from lineNumber up to and including the driver's page length, each counted.
void fillPage(Module& m, OutputChannel& out);

// The clock second at which the wait after a form feed ends: (now + delay) modulo 60.
int formFeedTargetSecond(int nowSecond, int delay);

}  // namespace q7
