// The rule form of one field, rows 12 to 20 below the field list: labels at column 1, the
// one-letter values at column 48 and the texts at column 15 (itemPlace). Its items by field
// type:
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

// Where an item stands on the form, its label at column 1 of the row: the row, and the
// column its value starts at.
struct ItemPlace {
  int row = 0;
  int column = 0;
};

constexpr int kFormFirstRow = 12;
constexpr int kFormLastRow = 20;

constexpr ItemPlace itemPlace(FormItem item) {
  constexpr int kLetterColumn = 48;
  constexpr int kTextColumn = 15;
  switch (item) {
    case FormItem::rule: return {12, kLetterColumn};
    case FormItem::required: return {13, kLetterColumn};
    case FormItem::caseConvert:
    case FormItem::rangeCheck: return {14, kLetterColumn};
    case FormItem::formula: return {14, kTextColumn};
    case FormItem::fieldTemplate:
    case FormItem::minValue: return {15, kTextColumn};
    case FormItem::mask:
    case FormItem::maxValue: return {16, kTextColumn};
    case FormItem::maskLevel: return {17, kLetterColumn};
    case FormItem::defaultValue: return {18, kTextColumn};
    case FormItem::prompt: return {19, kTextColumn};
    case FormItem::lookup: return {20, kLetterColumn};
  }
  return {};
}

// The items of the field's form in their order, as its rule is now.
std::vector<FormItem> formItems(const RulesState& state, int field);
// False for the items the form passes over.
bool itemEditable(const RulesState& state, int field, FormItem item);

void drawRuleForm(RulesState& state, int field);
// Edits the form from its first item until it is left (past the last item, Up on the first,
// F10 or Esc); the list and the form are drawn again by the caller. A field switched to
// calculated that is left without a formula gets back its rule from before the switch.
void editRuleForm(RulesState& state, int field);

// The bound as the form shows it: a date as MM/DD/YYYY with the block's separator, a number
// without leading blanks.
std::string shownBound(const RulesState& state, int field, double bound);

}  // namespace q7
