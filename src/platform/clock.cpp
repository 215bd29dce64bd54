/*
 * Answers with the time set in the process if there is one, else with a valid Q7_NOW, looked up
 * afresh on each such call, else with the system clock in local time.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

namespace q7 {

namespace {

std::optional<DateTime> gFixed;

// "YYYYMMDDHHMMSS" with every part in range, or nullopt.
std::optional<DateTime> parseFixedTime(std::string_view text) {
  if (text.size() != 14) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto number = [&](std::size_t pos, std::size_t length) {
    int value = 0;
    for (std::size_t i = pos; i < pos + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  DateTime t{number(0, 4), number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2)};
  // Only digits get this far, so no part is negative and hour, minute and second need just an
  // upper bound.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59)
    return std::nullopt;
  return t;
}

}  // namespace

DateTime nowLocal() {
  if (gFixed) return *gFixed;
  if (const char* fixed = std::getenv("Q7_NOW")) {
    if (auto t = parseFixedTime(fixed)) return *t;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 6 give July 2024.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

void setClockForTests(std::optional<DateTime> fixed) { gFixed = fixed; }

}  // namespace q7
