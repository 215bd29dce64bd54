// Printer driver files "Q7.PT" + letter: text files read line by line, 17 items:
//    1 printer name            2 device name            3 initialisation codes
//    4 reset codes             5 (kept, not used)       6 eject type (number)
//    7 eject codes             8 left offset (number)   9-13 N, B, I, U, O codes
//   14 compressed-on codes    15 compressed-off codes
//   16 six numbers separated by commas: default left margin, page length, delay, three kept
//   17 (kept, not used)
// Code lists are kept as their text. Reading ends quietly at the first error or at the end
// of the file: the items read so far are set, the others keep their values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/handover.h"
#include "platform/drives.h"

namespace q7 {

void readPrinterDriverFile(const DriveMap& drives, std::string_view dosPath, PrinterDriver& driver);

// The driver's code lists with the lines of the file they are read from.
struct DriverCodeLine {
  int line = 0;
  const std::string* codes = nullptr;
};
std::vector<DriverCodeLine> driverCodeLines(const PrinterDriver& driver);

}  // namespace q7
