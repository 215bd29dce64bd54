// The date and time a print run's system codes show: taken once, when the module starts, so
// every page and letter of the session carries the same stamp.
#pragma once

#include <string>

namespace q7 {

struct StartTime {
  std::string today;   // "YYYYMMDD"
  std::string hour;    // two digits, 00 to 23
  std::string minute;  // two digits
};

// The clock's date and time now (the clock a test sets, if any).
StartTime takeStartTime();

}  // namespace q7
