/*
 * Checks the day number functions against the calendar of the standard library, then against fixed
 * values. The first test walks through each day from 1582 to 2400 and converts it to a number,
 * back to a date and to a weekday. The others cover stored eight-character texts, blank dates,
 * fractions and numbers far out of range.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "expr/dates.h"

namespace q7 {

namespace {

// The Julian Day Number by the standard library's civil calendar: 1 January 1970 is 2440588.
double chronoDayNumber(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  // For 1 January 2000 the count is 10957, which gives 2451545.
  return sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count() + 2440588.0;
}

}  // namespace

TEST(Dates, AgreeWithTheCivilCalendarBothWays) {
  using namespace std::chrono;
  for (sys_days day = sys_days{year{1582} / 1 / 1}; day <= sys_days{year{2400} / 12 / 31};
       day += days{1}) {
    year_month_day ymd{day};
    double n = chronoDayNumber(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    ASSERT_EQ(dayNumberOf(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))),
              n);
    CivilDate back = civilFromDayNumber(n);
    ASSERT_EQ(back.year, int(ymd.year()));
    ASSERT_EQ(back.month, int(unsigned(ymd.month())));
    ASSERT_EQ(back.day, int(unsigned(ymd.day())));
    // c_encoding counts Sunday as 0, while dayOfWeek runs from 1 for Sunday to 7 for Saturday.
    ASSERT_EQ(dayOfWeek(n), int(weekday{day}.c_encoding()) + 1) << n;
  }
}

TEST(Dates, ConvertStoredTexts) {
  const std::pair<const char*, double> cases[] = {
      {"20000101", 2451545}, {"00000101", 1721060},
      {"19860704", 2446616}, {"20000231", 2451606},  // runs on into March
      {"        ", 0},       {"", 0},
      {"2000 101", 0},       {"20001301", 0},
      {"20000001", 0},       {"2000010", 0},
  };
  for (const auto& [text, n] : cases) EXPECT_EQ(dayNumberFromText(text), n) << text;
  EXPECT_EQ(dateText(2451545), "20000101");
  EXPECT_EQ(dateText(1721060), "00000101");
  EXPECT_EQ(dateText(2451545.75), "20000101");
  EXPECT_EQ(dateText(0), "        ");
  EXPECT_EQ(dateText(1e300), "        ");                         // no date that far out
  EXPECT_EQ(dateText(chronoDayNumber(12345, 6, 7)), "23450607");  // last four digits of the year
}

TEST(Dates, DayOfWeekOfBlankAndOddDayNumbers) {
  EXPECT_EQ(dayOfWeek(0), 0);
  EXPECT_EQ(dayOfWeek(2451545), 7);
  EXPECT_EQ(dayOfWeek(2451545.9), 7);
  // A remainder keeps the sign of a negative number in C++, and 1e15 exceeds a 32-bit int, so
  // either could leave the range 1 to 7.
  for (double n : {-1.0, -7.5, 1e15, -1e15}) {
    int d = dayOfWeek(n);
    EXPECT_TRUE(d >= 1 && d <= 7) << n;
  }
}

}  // namespace q7
