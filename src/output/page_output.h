// Writing to the open channel, counting lines and pages, ending pages as the printer driver
// asks, the single-sheet pause, and paper movement on demand.
//
// Every write is protected: when the device fails with a timeout, a device fault, an I/O
// error, out of paper, not ready or a media error, the prompt "Print device ERROR." with
// "Re-try" and "Exit to Main Menu" is shown on rows 24 and 25 (restored afterwards). Retry
// writes the same bytes again, as often as asked: a device is written again where it
// stopped; a listing file is re-opened and written again from the last byte known to be
// written; a print command that failed is started again, and a printer's file cut back to
// where the job began, and sent the whole job so far. Exit (E, Esc, Enter or the abort key)
// drops the channel without closing codes (ending a print command, cutting a printer's file
// back to where the job began) and leaves for the main menu through abortToMainMenu. Other
// failures (a full disk, ...) are raised as a Failure for the module's error trap.
//
// Page ends (endPage), by the driver's eject type:
//   1      a form feed (code 12); on the printer, then the driver's delay in seconds
//   3      the driver's eject code list
//   other  empty lines from lineNumber up to and including the page length
// With single sheets on, the sheet pause takes the place of the page end; with a driver page
// length of 0 (continuous paper) nothing is written and pageNumber stays.
//
// Pending bytes. For the printer and the listing file, printLine, printText, sendCodes and
// the page routines add to the channel's pending bytes; they are written, as one protected
// write, once they reach 32 KB, and before anything that must find them on the device: the
// end of openOutput (the start-up codes), the sheet pause, the wait after a form feed, the
// close (closeOutput, and the close and re-open of the sheet pause), and whatever the run
// calls flushOutput for (its own prompts and waits for a key). A failed block is repeated on Retry exactly as it failed:
// what the device took is not sent again, and a listing file is written again from the last
// byte known to be on disk. Exit drops the pending bytes with the channel; so does a failure
// raised for the error trap (a full disk), after which the channel takes nothing more.
// Mirrored text waits with them: it is shown once the bytes before it are written.
#pragma once

#include <string_view>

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

// The text, then a line end (carriage return, line feed).
void printLine(Module& m, OutputChannel& out, std::string_view text);
// The text without a line end.
void printText(Module& m, OutputChannel& out, std::string_view text);

// Writes the pending bytes (a protected write), then shows the mirrored text that waited
// for them. Nothing to write does nothing; on a channel dropped after a device error the
// pending bytes and text are dropped.
void flushOutput(Module& m, OutputChannel& out);

// Shows printed text on the screen, for the printer and file destinations (on the screen
// destination the channel itself is the screen, and these do nothing): the text waits with
// the pending bytes and is shown once they are written, so that nothing is shown as printed
// before it is. Call them after the print call for the same text.
void mirrorText(Module& m, OutputChannel& out, std::string_view text);
void mirrorLineEnd(Module& m, OutputChannel& out);
// Drops the mirrored text not shown yet (the screen is about to be cleared).
void dropMirror(OutputChannel& out);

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

// F1 and F2 on the Printer Setup and End of Session screens: open deviceName, write an
// empty line (feedLine) or finish a page as endPage does without the sheet pause and
// without counting (ejectPage), close. A device that cannot be opened, or a driver whose
// codes cannot be sent, is told on the message rows (output_problems.h).
void feedLine(Module& m, OutputChannel& out);
void ejectPage(Module& m, OutputChannel& out);

// "E n d   o f   S e s s i o n": F1 and F2 move the paper, F10, Esc or the abort key return.
void showEndOfSession(Module& m, OutputChannel& out);

// The clock second at which the wait after a form feed ends: (now + delay) modulo 60.
int formFeedTargetSecond(int nowSecond, int delay);

// True for the six failures that bring up the device-error prompt: device timeout (24),
// device fault (25), out of paper (27), device I/O error (57), not ready (71), media
// error (72).
bool isPrintDeviceError(int code);

}  // namespace q7
