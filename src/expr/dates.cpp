/*
 * Converts between day numbers, calendar dates and "YYYYMMDD" text. Text is parsed into year,
 * month and day and summed by dayNumberOf; the way back goes through civilFromDayNumber, whose
 * month 0 marks a blank or impossible date for the functions that write or test text. Both
 * directions share the month table and the leap day count, so they must change together.
 */
#include "expr/dates.h"

#include <cmath>

#include "platform/clock.h"

namespace q7 {

namespace {

// Days before each month, normal and leap years.
constexpr int kDaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

constexpr long long kYearZero = 1721060;  // day number of 1 January of year 0
// Day numbers further out than this (some 270 million years) are not dates.
constexpr double kFarthestDay = 1e11;

// Rounds down where C++ division truncates towards zero, which years before 0 need: -1 by 4 gives
// -1, not 0.
long long floorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The count includes the leap day of the year itself, so callers correct for it.
long long leapDaysBefore(long long year) {
  return floorDiv(year, 4) - floorDiv(year, 100) + floorDiv(year, 400);
}

bool allBlank(std::string_view text) {
  for (char c : text)
    if (c != ' ') return false;
  return true;
}

}  // namespace

bool isLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

double dayNumberOf(long long year, int month, int day) {
  long long n = 365 * year + leapDaysBefore(year) + kDaysBefore[0][month] + day + kYearZero;
  // January and February come before the leap day already counted. For 1 January 2000: 730000 +
  // 485 + 0 + 1 + 1721060 = 2451546, less 1 is 2451545.
  if (month <= 2 && isLeapYear(year)) --n;
  return static_cast<double>(n);
}

double dayNumberFromText(std::string_view text) {
  if (allBlank(text)) return 0;
  if (text.size() < 8) return 0;
  int digits[8];
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    digits[i] = text[i] - '0';
  }
  long long year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  int month = digits[4] * 10 + digits[5];
  int day = digits[6] * 10 + digits[7];
  if (month < 1 || month > 12) return 0;
  // The day is not checked against the month: "20230231" becomes 3 March 2023.
  return dayNumberOf(year, month, day);
}

CivilDate civilFromDayNumber(double dayNumber) {
  double whole = std::floor(dayNumber);
  // Written as a negated comparison so that NaN is rejected too, before the cast to an integer.
  if (whole == 0 || !(std::fabs(whole) < kFarthestDay)) return {};
  long long x = static_cast<long long>(whole);
  // Only a first guess, since 365 ignores leap days; the loop moves it a year at a time until the
  // day falls within the year.
  long long year = floorDiv(x - kYearZero, 365) - 1;
  long long dayOfYear = 0;
  for (;;) {
    dayOfYear = x - 365 * year - leapDaysBefore(year) - kYearZero + (isLeapYear(year) ? 1 : 0);
    if (dayOfYear < 1) {
      --year;
    } else if (dayOfYear > (isLeapYear(year) ? 366 : 365)) {
      ++year;
    } else {
      break;
    }
  }
  const int* table = kDaysBefore[isLeapYear(year) ? 1 : 0];
  // Steps back to the last month starting before the day: day 60 is 29 February in a leap year, 1
  // March otherwise. Entry 1 is 0 and the day at least 1, so the search stops by January.
  int month = 12;
  while (table[month] >= dayOfYear) --month;
  return {year, month, static_cast<int>(dayOfYear - table[month])};
}

bool dateFitsText(double dayNumber) {
  if (std::floor(dayNumber) == 0) return true;
  const CivilDate date = civilFromDayNumber(dayNumber);
  return date.month != 0 && date.year >= 1 && date.year <= 9999;
}

void writeDateText(double dayNumber, char out[8]) {
  CivilDate date = civilFromDayNumber(dayNumber);
  if (date.month == 0) {
    for (int i = 0; i < 8; ++i) out[i] = ' ';
    return;
  }
  long long year = (date.year < 0 ? -date.year : date.year) % 10000;
  long long parts[3] = {year, date.month, date.day};
  int widths[3] = {4, 2, 2};
  // Digits are filled from the right, which gives the leading zeros.
  int at = 8;
  for (int p = 2; p >= 0; --p) {
    for (int i = 0; i < widths[p]; ++i) {
      out[--at] = static_cast<char>('0' + parts[p] % 10);
      parts[p] /= 10;
    }
  }
}

std::string dateText(double dayNumber) {
  char out[8];
  writeDateText(dayNumber, out);
  return std::string(out, 8);
}

int dayOfWeek(double dayNumber) {
  if (dayNumber == 0 || !std::isfinite(dayNumber)) return 0;
  // Whole days only, and the fraction taken upwards from the floor, so that every day number
  // gives 1 to 7.
  double q = (std::floor(dayNumber) + 1) / 7;
  double fraction = q - std::floor(q);
  // Adding 0.5 absorbs the rounding of the division. Day 2451545 leaves 6 sevenths, so 6.5 is cut
  // to 6 and gives 7, Saturday.
  int day = static_cast<int>(std::trunc(fraction * 7 + 0.5)) + 1;
  return day > 7 ? 7 : day;  // only rounding far from our era gets there
}

double today() {
  DateTime now = nowLocal();
  return dayNumberOf(now.year, now.month, now.day);
}

}  // namespace q7
