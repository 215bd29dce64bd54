// Weak stand-ins for value formatting routines that are not in the library yet, so that
// these tests link; the library's own definitions take their place once they are there.
#include <cstdio>
#include <string>

#include "frame/handover.h"
#include "output/value_format.h"

namespace q7 {

__attribute__((weak)) void setDefaultFormatTables(HandoverBlock&) {}

__attribute__((weak)) std::string showDate(std::string_view stored, std::string_view separator) {
  if (stored.find_first_not_of(' ') == std::string_view::npos) return std::string(10, ' ');
  return std::string(stored.substr(4, 2)) + std::string(separator) + std::string(stored.substr(6, 2)) +
         std::string(separator) + std::string(stored.substr(0, 4));
}

__attribute__((weak)) ParsedDate parseDate(std::string_view typed, int currentYear) {
  std::string t;
  for (char c : typed)
    if (c != ' ') t += c;
  if (t.empty()) return {std::string(8, ' '), 0};
  int month = 0, day = 0, year = 0;
  std::sscanf(t.c_str(), "%2d%*c%2d%*c%4d", &month, &day, &year);
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  if (month > 12 || day > 31) return {std::string(8, ' '), 2};
  if (year == 0) year = currentYear;
  if (year < 100) year += 1900;
  char out[16];
  std::snprintf(out, sizeof out, "%04d%02d%02d", year % 10000, month, day);
  return {out, 0};
}

__attribute__((weak)) NumberPicture numberPicture(double value, int decimals, int width) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (static_cast<int>(s.size()) > width) return {std::string(static_cast<std::size_t>(width), '*'), "", ""};
  return {std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s, "", ""};
}

}  // namespace q7
