// The pages a printer makes of the bytes of a job, for output that draws them (PDF): the
// characters of each line in their columns, with the bold, italic and underline the
// driver's codes switch on and off.
//
// The bytes are read as a printer reads them:
//   the driver's codes (longest first)  N: all styles off; B bold, I italic, U underline on;
//                                       O underline off; the eject codes end the page; the
//                                       start-up, reset and compressed codes take no room
//   13 / 10                             to column 0 / to the next line, same column
//   12                                  the page ends
//   9 / 8                               to the next multiple of 8 / back one column
//   27 and the byte after it            a code the driver does not name: not printed
//   any other byte below 32             not printed
//   32 to 255                           a CP437 character; a blank over a character keeps it
// A page holds the driver's page length of lines (66 for continuous paper, length 0): the
// line after the last one starts a new page. A page end on a page that nothing has moved
// since it began (the line feed that filled the previous page came just before) makes no
// empty page. Every job has at least one page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/handover.h"

namespace q7 {

// The driver's code lists, decoded.
struct PrinterCodes {
  std::string normal, bold, italic, underlineOn, underlineOff;
  std::string eject;
  std::vector<std::string> silent;  // start-up, reset, compressed on and off
  int pageLength = 66;              // 0: continuous paper
};
// The codes of the driver (their lists must decode: driverCodeProblem checks them first).
PrinterCodes printerCodesOf(const PrinterDriver& driver);

inline constexpr int kContinuousPageLines = 66;

enum PrintStyle : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4 };

struct PrintedCell {
  uint8_t ch = ' ';   // CP437
  uint8_t style = 0;  // PrintStyle bits
};

struct PrintedPage {
  // The lines from the top of the page, each as wide as what was printed on it; lines past
  // the last one printed on are left out.
  std::vector<std::vector<PrintedCell>> lines;
};

// Calls onPage with each page of the job in turn.
void forEachPrintedPage(std::string_view job, const PrinterCodes& codes,
                        const std::function<void(const PrintedPage&)>& onPage);

}  // namespace q7
