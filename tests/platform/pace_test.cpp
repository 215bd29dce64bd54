// The pace gate with a clock of the test's own: it says due once per interval however often
// it is asked, and reads the clock only now and then when asked often.
#include <gtest/gtest.h>

#include "platform/pace.h"

namespace q7 {
namespace {

using namespace std::chrono_literals;

Pace::Clock::time_point gNow{};
int gReadings = 0;
Pace::Clock::time_point fakeNow() {
  ++gReadings;
  return gNow;
}

// Asks n times, the clock moving by step per ask; how many times it was due.
int askedEvery(Pace& pace, Pace::Clock::duration step, int n) {
  int due = 0;
  for (int i = 0; i < n; ++i) {
    gNow += step;
    if (pace.due()) ++due;
  }
  return due;
}

TEST(Pace, DueOncePerIntervalReadingTheClockRarelyWhenAskedOften) {
  gNow = Pace::Clock::time_point{} + 1h;
  gReadings = 0;
  Pace pace(10ms, &fakeNow);
  // Asked every microsecond for a second: due about a hundred times, the clock read some
  // thousands of times rather than a million.
  const int due = askedEvery(pace, 1us, 1000000);
  EXPECT_GE(due, 95);
  EXPECT_LE(due, 101);
  EXPECT_LT(gReadings, 20000);
  // Then asked every 5 ms: after at most 64 asks it reads the clock at every ask, so it is
  // due every other ask.
  const int slow = askedEvery(pace, 5ms, 264);
  EXPECT_GE(slow, 100);
  EXPECT_LE(slow, 133);
  // After a restart the next ask reads the clock, and it is not due before the interval.
  pace.restart();
  gReadings = 0;
  EXPECT_FALSE(pace.due());
  EXPECT_EQ(gReadings, 1);
  EXPECT_EQ(askedEvery(pace, 4ms, 2), 0);
  EXPECT_EQ(askedEvery(pace, 4ms, 2), 1);
}

}  // namespace
}  // namespace q7
