// System codes in a printed form row. The row is cut to 80 characters and 80 blanks are put
// after it, so that a value written over the row has room; then, as in letters, all date
// codes first, then page numbers, then times, then the printer attributes N, B, I, U, O:
//
//   !D !d     the date overwrites: the code's run (up to the next blank or character 14) is
//             blanked and the date is written over the row from the "!" on
//   !P !T     in capitals the page number and the time overwrite in the same way
//   !p !t     in small letters the run is removed and the value inserted, moving the rest of
//             the row to the right
//   !B !I !U  in capitals the code becomes two blanks and the driver's codes follow them
//   !N !O     in capitals the code becomes two blanks and the driver's codes go before them
//   small     any attribute code in small letters is removed and the codes go in its place
//
// The codes are the driver's decoded bytes, put into the row as they are; on the screen
// nothing is put in (the code still becomes blanks or goes). The row comes back with its
// trailing blanks; bytes of inserted codes are never taken for a system code themselves.
#pragma once

#include <string>

#include "base/handover.h"
#include "format/value_format.h"
#include "output/start_time.h"

namespace q7 {

struct FormCodeValues {
  const StartTime* start = nullptr;
  const FormatTables* tables = nullptr;
  const PrinterDriver* driver = nullptr;
  int pageNumber = 1;
  bool toScreen = false;
};

// Replaces the system codes of a row already cut to 80 characters; a row without a "!" is
// left as it is.
void expandFormCodes(std::string& row, const FormCodeValues& values);

}  // namespace q7
