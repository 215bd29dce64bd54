/*
 * Fixes the clock at a known moment and checks that single digits get a leading zero, as 9:05
 * gives "09" and "05".
 */
#include "output/start_time.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace q7 {
namespace {

TEST(StartTime, TakesTheDateAndTwoDigitTimeOfTheClock) {
  setClockForTests(DateTime{2024, 3, 7, 9, 5, 59});
  const StartTime start = takeStartTime();
  setClockForTests(std::nullopt);
  EXPECT_EQ(start.today, "20240307");
  EXPECT_EQ(start.hour, "09");
  EXPECT_EQ(start.minute, "05");
}

}  // namespace
}  // namespace q7
