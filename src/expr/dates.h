// Dates of the expression language: a date is its day number, the Julian Day Number of the
// proleptic Gregorian calendar (1 January 2000 is 2451545), 0 for a blank date. Data files and
// texts hold dates as "YYYYMMDD", a blank date as eight blanks.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace q7 {

struct CivilDate {
  long long year = 0;
  int month = 0;  // 1..12, 0 for a blank date
  int day = 0;
};

bool isLeapYear(long long year);
// Day number of a year, month (1..12) and day; a day beyond the month's end runs on into
// the next month.
double dayNumberOf(long long year, int month, int day);
// Day number of a "YYYYMMDD" text: 0 for an empty or all-blank text and for a text that is no
// date (not eight digits, or a month outside 1 to 12: only damaged data has those).
double dayNumberFromText(std::string_view yyyymmdd);
// The calendar date of a day number; a blank date (0, or a day number too far from our era
// to be a date) gives all zeros. Fractions of a day are dropped.
CivilDate civilFromDayNumber(double dayNumber);
// Whether the day number is a blank date or a day of the years 1 to 9999: the dates that
// "YYYYMMDD" can hold and other xBase readers accept. Any other date has no stored form.
bool dateFitsText(double dayNumber);
// "YYYYMMDD", or eight blanks for a blank date. For display only when the date may not fit:
// years beyond four digits keep their last four, and the sign of a year before 0 is lost.
std::string dateText(double dayNumber);
void writeDateText(double dayNumber, char out[8]);
// 1 Sunday .. 7 Saturday, 0 for a blank date.
int dayOfWeek(double dayNumber);
// Today's day number from the system clock.
double today();

}  // namespace q7
