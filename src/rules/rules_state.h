// The state of the field rules module beside the hand-over block, whose rule table it edits.
#pragma once

#include <string>

#include "base/record_fields.h"
#include "expr/equation.h"
#include "fieldrules/field_rule.h"
#include "frame/help_pickers.h"
#include "frame/module.h"

namespace q7 {

struct RulesState {
  Module& m;
  ExprContext context;  // the expression tables; the record being re-evaluated
  PickerMemory pickers;
  FieldOffsets fieldOffsets;  // where each field stands in the record image
  // The field list: the first field in its window and the cursor's row in it (0 to 5).
  int firstField = 1;
  int cursorRow = 0;

  explicit RulesState(Module& module);
  int fieldCount() const { return ruleFieldCount(m.block); }
  int currentField() const { return firstField + cursorRow; }
  FieldRule& rule(int field) { return m.block.fieldRules[static_cast<std::size_t>(field)]; }
  char typeOf(int field) const { return fieldTypeOf(m.block, field); }
  int widthOf(int field) const { return fieldWidthOf(m.block, field); }
  const std::string& nameOf(int field) const {
    return m.block.fieldNames[static_cast<std::size_t>(field)];
  }
};

}  // namespace q7
