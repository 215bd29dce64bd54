// The state of the field calculations and statistics module beside the hand-over block.
#pragma once

#include <array>
#include <string>

#include "base/record_fields.h"
#include "expr/equation.h"
#include "frame/help_pickers.h"
#include "frame/module.h"
#include "select/range_selection.h"

namespace q7 {

struct CalcState {
  Module& m;
  ExprContext context;   // the field values of the record the walker handed out
  RangeSelection range;  // mode carries over from one range screen to the next
  RecordWalker walker;
  PickerMemory pickers;
  int resultField = 0;
  int lastField = 1;  // the field after the one last chosen: the menu's next page holds it
  // The accepted equation, kept apart from the code the range screen evaluates.
  std::string compiledCalculation;
  std::array<bool, kMaxFields + 1> marks{};  // case conversion: fields 1..fieldCount
  FieldOffsets fieldOffsets;                 // where each field stands in the record image
  int entryMode = 0;  // the startOption the main menu gave: 1 opens the statistics

  explicit CalcState(Module& module);
};

}  // namespace q7
