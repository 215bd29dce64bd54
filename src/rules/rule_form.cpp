/*
 * Lists, draws and edits the rule form of one field. formItems picks the items and their order
 * from the rule's kind and the field's type, itemEditable says which of them the cursor passes
 * over, and drawRuleForm paints the matching rows. editRuleForm walks the list, hands the current
 * item to editFormItem and repaints after it. The rule is read from the block's table each time,
 * so the list, the skipping and the drawing follow a rule that changes during editing.
 */
#include "rules/rule_form.h"

#include "expr/dates.h"
#include "fieldrules/rules_file.h"
#include "format/value_format.h"
#include "frame/kit.h"
#include "rules/form_items.h"

namespace q7 {

namespace {

// The closing bracket of each of these labels stands in column 44 and the colon in column 46, so
// column 47 stays blank and the letter goes to column 48 (itemPlace). New wording must keep that
// width, or the letter lands on the label.
constexpr std::string_view kRuleLine = "Rule        :      [User entered/Calculated] : ";
constexpr std::string_view kFixedRuleLine = "Rule        :                 [User entered] : ";
constexpr std::string_view kCalculatedRuleLine = "Rule        :      [User defined/Calculated] : ";
constexpr std::string_view kRequiredLine = "Required    :                          [Y/N] :";
constexpr std::string_view kCaseLine = "Case Convert:[None/Cap/First/Word/Lower/X/Z] :";
constexpr std::string_view kRangeLine = "Range Check :                          [Y/N] : ";
constexpr std::string_view kMaskLevelLine = "Mask level  :     [No exceptions/Exceptions] : ";
constexpr std::string_view kLookupLine = "Lookup      :[None/Choice/Verify/Exceptions] :";

void label(Module& m, FormItem item, std::string_view text) {
  writeTextAt(m, itemPlace(item).row, 1, text);
}

void value(Module& m, FormItem item, std::string_view text) {
  setPosition(m, itemPlace(item).row, itemPlace(item).column);
  writeValue(m, text);
  useNormal(m);
}

void letter(Module& m, FormItem item, char c) { value(m, item, std::string(1, c)); }

char yesNo(bool yes) { return yes ? 'Y' : 'N'; }

}  // namespace

// The kind is tested before the type, so a calculated field has two items whatever its type.
// Positions shift with the kind: item 1 is Required while the field is user entered and Formula
// once it is calculated, which is why editRuleForm asks for the list again before each item.
std::vector<FormItem> formItems(const RulesState& state, int field) {
  using enum FormItem;
  // Read through the block because RulesState::rule is not const.
  if (isCalculated(state.m.block.fieldRules[static_cast<std::size_t>(field)]))
    return {rule, formula};
  switch (state.typeOf(field)) {
    case 'C':
      return {rule,      required,     caseConvert, fieldTemplate, mask,
              maskLevel, defaultValue, prompt,      lookup};
    case 'N':
    case 'D': return {rule, required, rangeCheck, minValue, maxValue, defaultValue, prompt};
    case 'L': return {rule, required, defaultValue, prompt};
    default: return {rule, required, prompt};
  }
}

// Min and Max Value stay in the list without a range check and are only skipped, so switching the
// check does not move the items after them.
bool itemEditable(const RulesState& state, int field, FormItem item) {
  const FieldRule& r = state.m.block.fieldRules[static_cast<std::size_t>(field)];
  switch (item) {
    case FormItem::rule: return field != 1 && state.typeOf(field) != 'M';
    case FormItem::minValue:
    case FormItem::maxValue: return hasRangeCheck(r);
    default: return true;
  }
}

// For a date field the bound is a day number, turned into stored date text before it is shown.
std::string shownBound(const RulesState& state, int field, double bound) {
  if (state.typeOf(field) == 'D') return showDate(dateText(bound), state.m.block.dateSeparator);
  return boundText(bound);
}

void drawRuleForm(RulesState& state, int field) {
  Module& m = state.m;
  useNormal(m);
  // Items of different types share rows (Case Convert, Range Check and Formula are all on row 14),
  // so the whole area is cleared before the new labels go on it.
  for (int row = kFormFirstRow; row <= kFormLastRow; ++row) {
    setPosition(m, row, 1);
    clearLine(m);
  }
  // A field number outside the table leaves the form blank, and the rule table is not touched.
  if (field < 1 || field > state.fieldCount()) return;
  const FieldRule& r = state.rule(field);
  const char type = state.typeOf(field);
  using enum FormItem;
  if (isCalculated(r)) {
    label(m, rule, kCalculatedRuleLine);
    letter(m, rule, 'C');
    label(m, formula, "Formula     : ");
    value(m, formula, r.formula);
    return;
  }
  label(m, rule, itemEditable(state, field, rule) ? kRuleLine : kFixedRuleLine);
  letter(m, rule, 'U');
  label(m, required, kRequiredLine);
  letter(m, required, yesNo(r.required != 0));
  if (type == 'C') {
    label(m, caseConvert, kCaseLine);
    // The remainder keeps the subscript inside the letters whatever number the rule holds; a code
    // equal to the count of letters shows the first one.
    letter(m, caseConvert,
           kCaseLetters[static_cast<std::size_t>(r.caseConvert) % kCaseLetters.size()]);
    label(m, fieldTemplate, "Template    : ");
    value(m, fieldTemplate, r.fieldTemplate);
    label(m, mask, "Mask        : ");
    value(m, mask, r.mask);
    label(m, maskLevel, kMaskLevelLine);
    letter(m, maskLevel, r.maskLevel != 0 ? 'E' : 'N');
    label(m, lookup, kLookupLine);
    letter(m, lookup,
           kLookupLetters[static_cast<std::size_t>(r.lookupKind) % kLookupLetters.size()]);
  } else if (type == 'N' || type == 'D') {
    label(m, rangeCheck, kRangeLine);
    letter(m, rangeCheck, yesNo(hasRangeCheck(r)));
    if (hasRangeCheck(r)) {
      label(m, minValue, "Min Value   : ");
      value(m, minValue, shownBound(state, field, r.minValue));
      label(m, maxValue, "Max Value   : ");
      value(m, maxValue, shownBound(state, field, r.maxValue));
    }
  }
  if (type != 'M') {
    label(m, defaultValue, "Default     : ");
    value(m, defaultValue, r.defaultValue);
  }
  label(m, prompt, "Prompt      : ");
  value(m, prompt, r.prompt);
}

void editRuleForm(RulesState& state, int field) {
  const KeyTable& t = state.m.block.keyTable;
  int item = 0;
  int direction = 1;
  // The rule as it was before its kind was last chosen: a switch to calculated that is left
  // without a formula (Esc in the formula, or the form left from the Rule item) puts it back,
  // so that the template, mask, default and case conversion it cleared are not lost.
  FieldRule beforeRuleItem = state.rule(field);
  for (;;) {
    const std::vector<FormItem> items = formItems(state, field);
    if (item < 0 || item >= static_cast<int>(items.size())) break;
    const FormItem current = items[static_cast<std::size_t>(item)];
    // Skipping goes on in the direction of the last move. In a number field without a range check,
    // Enter on item 2 passes 3 and 4 and stops at Default, item 5. In field 1, Up from Required
    // reaches Rule, is carried on to -1 and so leaves the form.
    if (!itemEditable(state, field, current)) {
      item += direction;
      continue;
    }
    // Copied at each visit to Rule, so changes made to other items since the form was opened are
    // in the copy too.
    if (current == FormItem::rule) beforeRuleItem = state.rule(field);
    const Key key = editFormItem(state, field, current);
    drawRuleForm(state, field);
    // A key that matches none of these branches leaves the position alone, and the same item is
    // edited again.
    if (key == keys::kEnter || key == t.down) {
      direction = 1;
      ++item;
    } else if (key == t.up) {
      direction = -1;
      --item;
    } else if (key == keys::kEsc || key == t.function[10]) {
      break;
    }
  }
  // Placed after the loop so that leaving by any of its exits comes through this test.
  FieldRule& r = state.rule(field);
  if (isCalculated(r) && r.formula.empty()) {
    r = beforeRuleItem;
    drawRuleForm(state, field);
  }
  showHelp(state.m, "");
}

}  // namespace q7
