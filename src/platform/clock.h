// The system date and time. Tests and headless runs can fix it with the environment variable
// Q7_NOW="YYYYMMDDHHMMSS" (or set it in-process with setClockForTests).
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
