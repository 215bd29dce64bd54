// Counting lines and pages, ending pages as the printer driver asks, and the single-sheet
// pause.
//
// Page ends (endPage), by the driver's eject type:
//   1      a form feed (code 12); on the printer, then the driver's delay in seconds
//   3      the driver's eject code list
//   other  empty lines from lineNumber up to and including the page length
// With single sheets on, the sheet pause takes the place of the page end; with a driver page
// length of 0 (continuous paper) nothing is written and pageNumber stays.
#pragma once

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// The page model of a letter run, set on the margins screen (margins_screen.h).
struct PageLayout {
  int pageLines = 0;     // lines per page: the driver's page length; 0 on the screen
  int topMargin = 0;     // empty lines written at the start of each page, 0 to 99
  int bottomMargin = 0;  // lines kept free at the end of each page, 0 to 99
  int leftMargin = 0;    // blank columns in front of each line, 0 to 99
  int columns = 72;      // width of the text the letter run fills, 10 to 999
  // The highest line number that may carry text.
  int pageBody() const { return pageLines - bottomMargin; }
};

// After every line end the letter run writes: with pageLines 0 nothing; otherwise lineNumber
// + 1, and when the destination is not the screen and lineNumber passes the page body,
// endPage and startPage.
void countLine(Module& m, OutputChannel& out, const PageLayout& layout);
// Writes topMargin empty lines, each counted in lineNumber; they are also shown on the
// screen when the destination is not the screen.
void startPage(Module& m, OutputChannel& out, const PageLayout& layout);
// Finishes the page as above, then pageNumber + 1 and lineNumber = 1. May throw
// PrintRunStopped (the sheet pause).
void endPage(Module& m, OutputChannel& out);

// The sheet pause: the pending bytes are written; for the printer, the channel is closed and
// opened again (so the printer has everything before the paper is changed); then "Any Key"
// "Next Sheet" on row 24. Esc or the abort key throw PrintRunStopped; any other key blanks
// the prompt and goes on.
void waitForSheet(Module& m, OutputChannel& out);

// A page end by the driver's eject type alone: endPage without the sheet pause and the
// counting (ejectPage uses it too).
void finishSheet(Module& m, OutputChannel& out);

// The clock second at which the wait after a form feed ends: (now + delay) modulo 60.
int formFeedTargetSecond(int nowSecond, int delay);

}  // namespace q7
