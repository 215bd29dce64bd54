// Statistics: the record count and, for up to four fields, the lowest and highest value, and
// for number fields the sum and the average, over a range of records.
#pragma once

#include <array>
#include <string>

#include "calc/calc_state.h"

namespace q7 {

inline constexpr int kStatisticsSlots = 4;

struct StatisticsSlot {
  int field = 0;                      // 0 for an empty slot
  char kind = 0;                      // 'C' text, 'N' number, 'D' date, 0 no statistics
  std::size_t offset = 0, width = 0;  // where the field stands in the record image
  std::string lowestText, highestText;
  double lowest = 0, highest = 0, sum = 0;
};

struct Statistics {
  std::array<StatisticsSlot, kStatisticsSlots + 1> slots;  // 1..4
  int usedSlots = 0;
  uint16_t recordCount = 0;
};

// Setup, range, run and result screen; then back to the main menu.
[[noreturn]] void runStatistics(CalcState& state);

// The used slots of a setup: slot 1 and those after it up to the first empty one, each
// with its kind from the field type.
void useSlots(const Module& m, Statistics& stats);
// Takes one record's field values into the used slots.
void gatherRecord(std::string_view image, Statistics& stats);
// The result screen (without the wait).
void showStatisticsResult(Module& m, const Statistics& stats);

}  // namespace q7
