// Date and time functions.
#include <cstring>

#include "expr/dates.h"
#include "expr/functions.h"
#include "platform/clock.h"

namespace q7 {

namespace {

void setDayName(FunctionCall& c, const std::string& name) {
  c.result.setView(name.data(), name.size());
}

}  // namespace

int fnDate(FunctionCall& c) {
  c.result.setNumber('D', today(), 0);
  return 0;
}

int fnTime(FunctionCall& c) {
  DateTime now = nowLocal();
  int parts[3] = {now.hour, now.minute, now.second};
  char* out = c.result.buffer;
  for (int i = 0; i < 3; ++i) {
    int v = parts[i] < 0 ? 0 : parts[i] % 100;
    out[i * 3] = static_cast<char>('0' + v / 10);
    out[i * 3 + 1] = static_cast<char>('0' + v % 10);
    if (i < 2) out[i * 3 + 2] = ':';
  }
  c.result.setBuilt(8);
  return 0;
}

int fnDay(FunctionCall& c) {
  c.result.setNumber('N', civilFromDayNumber(c.args[0].value()).day, 0);
  return 0;
}

int fnMonth(FunctionCall& c) {
  c.result.setNumber('N', civilFromDayNumber(c.args[0].value()).month, 0);
  return 0;
}

int fnYear(FunctionCall& c) {
  c.result.setNumber('N', static_cast<double>(civilFromDayNumber(c.args[0].value()).year), 0);
  return 0;
}

int fnDow(FunctionCall& c) {
  c.result.setNumber('N', dayOfWeek(c.args[0].value()), 0);
  return 0;
}

int fnCdow(FunctionCall& c) {
  setDayName(c, c.context.tables.dayNames[dayOfWeek(c.args[0].value())]);
  return 0;
}

int fnCmonth(FunctionCall& c) {
  setDayName(c, c.context.tables.monthNames[civilFromDayNumber(c.args[0].value()).month]);
  return 0;
}

// CDATE and DTOC of a date that "YYYYMMDD" cannot hold (a blank date with days added, a
// year past 9999) would give another date's text: error 8 instead.
int fnCdate(FunctionCall& c) {
  if (!dateFitsText(c.args[0].value())) return kEvalOverflow;
  writeDateText(c.args[0].value(), c.result.buffer);
  c.result.setBuilt(8);
  return 0;
}

// MM/DD/YYYY with the configured separator; blanks in place of the digits for a blank date.
int fnDtoc(FunctionCall& c) {
  if (!dateFitsText(c.args[0].value())) return kEvalOverflow;
  char stored[8];
  writeDateText(c.args[0].value(), stored);
  char* out = c.result.buffer;
  char sep = c.context.tables.dateSeparator;
  const char shown[10] = {stored[4], stored[5], sep,       stored[6], stored[7],
                          sep,       stored[0], stored[1], stored[2], stored[3]};
  std::memcpy(out, shown, 10);
  c.result.setBuilt(10);
  return 0;
}

namespace {

// Reads up to `limit` digits from s at p, then skips one separator character.
int readDateField(const char* s, std::size_t n, std::size_t& p, int limit) {
  int value = 0;
  for (int d = 0; d < limit && p < n && s[p] >= '0' && s[p] <= '9'; ++d)
    value = value * 10 + (s[p++] - '0');
  if (p < n) ++p;
  return value;
}

}  // namespace

// Month, day and year, each of up to 2, 2 and 4 digits and followed by one separator of any
// kind, read after every blank is removed. Month and day 0 become 1, year 0 the current year,
// years 1 to 99 the 1900s; a month above 12 or a day above 31 is error 6.
int fnCtod(FunctionCall& c) {
  if (c.args[0].length == 0) {
    c.result.setNumber('D', 0, 0);
    return 0;
  }
  char squeezed[kMaxText];
  std::size_t n = 0;
  for (std::size_t i = 0; i < c.args[0].length && n < kMaxText; ++i) {
    char ch = c.args[0].text[i];
    if (static_cast<unsigned char>(ch) > 32) squeezed[n++] = ch;
  }
  std::size_t p = 0;
  int month = readDateField(squeezed, n, p, 2);
  int day = readDateField(squeezed, n, p, 2);
  int year = readDateField(squeezed, n, p, 4);
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  if (month > 12 || day > 31) return kEvalIllegalArgument;
  if (year == 0)
    year = nowLocal().year;
  else if (year < 100)
    year += 1900;
  c.result.setNumber('D', dayNumberOf(year, month, day), 0);
  return 0;
}

}  // namespace q7
