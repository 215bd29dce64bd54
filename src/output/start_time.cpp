/*
 * Turns one reading of the clock into fixed-width digit strings, so 9:05 gives "09" and "05".
 */
#include "output/start_time.h"

#include <cstdio>

#include "platform/clock.h"

namespace q7 {

namespace {

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

}  // namespace

StartTime takeStartTime() {
  // One reading serves all three parts; separate ones could straddle midnight.
  const DateTime now = nowLocal();
  char today[16];
  std::snprintf(today, sizeof today, "%04d%02d%02d", now.year % 10000, now.month % 100,
                now.day % 100);
  return {today, twoDigits(now.hour), twoDigits(now.minute)};
}

}  // namespace q7
