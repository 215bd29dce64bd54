// The output channel of a print run: where the letter run and the form run write, one
// channel per module, living as long as the module.
//
// A run uses it in this order (every routine takes the module and the channel):
//   chooseDestination (destination.h)   the Print Destination menu, then the Printer Setup
//                                       screen or the Output Drive / Filename screen
//   openOutput                          opens the device or the listing file and sends the
//                                       driver's start-up codes
//   showMarginsScreen (margins_screen.h) the letter run's page layout (printer and file)
//   printLine / printText / sendCodes   the protected writes (pending_output.h, code_list.h)
//   flushOutput                         writes what is pending (pending_output.h)
//   countLine / startPage / endPage     page counting and page ends (page_output.h)
//   closeOutput                         the closing codes, the close, the follow-up screens
//
// The three destinations and what they write to:
//   screen   text is shown on the screen in sequence, from the row below what was already
//            there; codes are never sent to it
//   printer  the device named by the printer driver (LPT1, PRN, COM1, ...), opened through
//            the user's printers configuration (platform/printer.h); each opening is one job
//   file     a listing file, replaced when it exists
// A printer that prints PDF, and a listing file named *.PDF, keep the job and render it as
// a PDF file when the channel is closed (pdf_output.h).
// Printer and file receive the same bytes: text unchanged (never broken or translated), a
// line end as carriage return and line feed, and the driver's codes.
//
// For the printer and the file the bytes are kept in the channel and written in blocks
// (pending_output.h says when): a run of many short lines costs a write per block, not per
// line. The screen is written at once.
//
// A write that fails is never taken as printed: the device-error prompt offers Retry, which
// writes the same bytes again (re-opening what must be re-opened first), or Exit, which
// leaves for the main menu without closing codes. See device_error.h.
#pragma once

#include <cstdint>
#include <string>

#include "output/printed_pages.h"
#include "platform/files.h"
#include "platform/printer.h"

namespace q7 {

enum class Destination : int8_t { cancelled = -1, screen = 0, printer = 1, file = 2 };
// What is open: a device (the screen or the printer), a file, or nothing.
enum class OutputKind : int8_t { none = -1, device = 0, file = 1 };

// Thrown when the user stops a run at the sheet pause (Esc or the abort key at "Any Key
// Next Sheet"): the run ends as if the user had aborted it. The run catches it, ends its
// work (closeOutput and the like) and returns to the main menu.
struct PrintRunStopped {};

// Where the next text shown by the screen as a device goes. Row 0: not placed yet; the
// first text starts at column 1 of the row below the lowest row (of 1 to 24) that holds
// anything. Text that reaches the end of row 24 scrolls rows 1 to 24 up; row 25 is left to
// the run's prompts.
struct ScreenOutput {
  int row = 0;
  int column = 1;
};

struct OutputChannel {
  Destination destination = Destination::cancelled;
  OutputKind outputKind = OutputKind::none;
  // What is opened: "screen", the driver's device name, or the listing file's full name.
  std::string deviceName;
  // The listing file: the drive letter ("C", or "C:" once edited on the file screen), the
  // directory with leading and trailing backslash, and the name (up to 12 characters).
  std::string outputDrive;
  std::string outputPath;
  std::string outputFileName;
  int pageNumber = 1;  // the page being written, from 1
  int lineNumber = 1;  // the number the next line on the page will have, from 1
  // The page's start is held back until something is printed on it: its header lines and the
  // empty lines after them (heldStart, and what of it is shown on the screen, heldShown) are
  // written before the page's first other text. A page end with nothing printed since the
  // page started drops them and does nothing else (page_output.h).
  bool pageHeld = false;
  std::string heldStart;
  std::string heldShown;
  // The Printer Setup answers; they start as N and hold for the module's life.
  bool singleSheets = false;
  bool compressedPrint = false;

  // The open device, kept by the output layer; callers leave these alone.
  ScreenOutput screen;
  PrinterChannel printer;
  // The device prints through a print command or appends to a file: the job is kept.
  bool printerKeepsJob = false;
  // Everything such a printer has accepted since the job began: when the job fails, Retry
  // starts the command again, or cuts the file back to where the job began, and sends the
  // whole job, so no part of it is lost or printed twice.
  std::string job;
  // PDF output: the job is the whole run so far, rendered to pdfPath when the channel closes.
  bool pdf = false;
  std::filesystem::path pdfPath;
  PdfPaper pdfPaper = PdfPaper::a4;
  PrinterCodes pdfCodes;
  DosFile file;
  uint64_t fileBytes = 0;  // bytes of the listing file written without failure
  bool open = false;       // the printer or the listing file is open
  // Bytes for the printer or the listing file not written yet, and the text mirrored on
  // the screen that waits for them to be written (with the line ends it holds).
  std::string pending;
  std::string mirror;
  int mirrorLineEnds = 0;
};

// The screen output starts again at the row below what is on the screen; call it after
// clearing the screen in the middle of a run (openOutput does it as well).
inline void restartScreenOutput(OutputChannel& out) { out.screen = ScreenOutput{}; }

}  // namespace q7
