// The rule form of one field, rows 12 to 20 below the field list: labels at column 1, the
// one-letter values at column 48 and the texts at column 15. Its items by field type:
//   C          Rule, Required, Case Convert, Template, Mask, Mask level, Default, Prompt, Lookup
//   N, D       Rule, Required, Range Check, Min Value, Max Value, Default, Prompt
//   L          Rule, Required, Default, Prompt
//   M          Rule, Required, Prompt
//   calculated Rule, Formula
// Rule is not editable for field 1 and memo fields, Min and Max Value only with a range check.
#pragma once

#include <vector>

#include "rules/rules_state.h"

namespace q7 {

enum class FormItem {
  rule,
  required,
  caseConvert,
  fieldTemplate,
  mask,
  maskLevel,
  defaultValue,
  prompt,
  lookup,
  rangeCheck,
  minValue,
  maxValue,
  formula,
};

// The items of the field's form in their order, as its rule is now.
std::vector<FormItem> formItems(const RulesState& state, int field);
// False for the items the form passes over.
bool itemEditable(const RulesState& state, int field, FormItem item);

void drawRuleForm(RulesState& state, int field);
// Edits the form from its first item until it is left (past the last item, Up on the first,
// F10 or Esc); the list and the form are drawn again by the caller.
void editRuleForm(RulesState& state, int field);

// The bound as the form shows it: a date as MM/DD/YYYY with the block's separator, a number
// without leading blanks.
std::string shownBound(const RulesState& state, int field, double bound);

}  // namespace q7
