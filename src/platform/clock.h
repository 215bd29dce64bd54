// The system date and time. Tests and headless runs can fix it with the environment variable
// Q7_NOW="YYYYMMDDHHMMSS" (or set it in-process with setClockForTests); a Q7_NOW that is not
// such a date and time is ignored. A fixed clock does not move: code that waits for the clock
// to reach a second must also bound its wait by elapsed time.
#pragma once

#include <optional>

namespace q7 {

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

DateTime nowLocal();
void setClockForTests(std::optional<DateTime> fixed);

}  // namespace q7
