/*
 * Draws the rule form of one field and moves through its items while they are edited. The edit
 * loop takes a fresh item list from formItems on each round, passes over what itemEditable
 * refuses, gives the rest to editFormItem and then draws the form again from the rule. Both
 * functions work straight on the rule in the hand-over block, so an answer that changes the rule
 * also changes which items come next.
 */
#include "rules/rule_form.h"

#include "expr/dates.h"
#include "format/value_format.h"
#include "frame/kit.h"
#include "rules/form_items.h"
#include "rules/rules_file.h"

namespace q7 {

namespace {

constexpr int kFirstRow = 12;
constexpr int kLastRow = 20;
constexpr int kLetterColumn = 48;
constexpr int kTextColumn = 15;

// The answer labels are padded to 46 or 47 characters, so that a label written at column 1 ends
// just before the letter at column 48. A new label has to keep that length, or it runs into its
// letter.
constexpr std::string_view kRuleLine = "Rule        :      [User entered/Calculated] : ";
constexpr std::string_view kFixedRuleLine = "Rule        :                 [User entered] : ";
constexpr std::string_view kCalculatedRuleLine = "Rule        :      [User defined/Calculated] : ";
constexpr std::string_view kRequiredLine = "Required    :                          [Y/N] :";
constexpr std::string_view kCaseLine = "Case Convert:[None/Cap/First/Word/Lower/X/Z] :";
constexpr std::string_view kRangeLine = "Range Check :                          [Y/N] : ";
constexpr std::string_view kMaskLevelLine = "Mask level  :     [No exceptions/Exceptions] : ";
constexpr std::string_view kLookupLine = "Lookup      :[None/Choice/Verify/Exceptions] :";

void label(Module& m, int row, std::string_view text) { writeTextAt(m, row, 1, text); }

// Goes back to the normal attribute after the value, so the label written next need not set it.
void value(Module& m, int row, int column, std::string_view text) {
  setPosition(m, row, column);
  writeValue(m, text);
  useNormal(m);
}

void letter(Module& m, int row, char c) { value(m, row, kLetterColumn, std::string(1, c)); }

char yesNo(bool yes) { return yes ? 'Y' : 'N'; }

}  // namespace

std::vector<FormItem> formItems(const RulesState& state, int field) {
  using enum FormItem;
  // Tested before the type: a calculated field has the same two items whatever it holds.
  if (isCalculated(state.m.block.fieldRules[static_cast<std::size_t>(field)])) return {rule, formula};
  switch (state.typeOf(field)) {
    case 'C': return {rule, required, caseConvert, fieldTemplate, mask, maskLevel, defaultValue, prompt, lookup};
    case 'N':
    case 'D': return {rule, required, rangeCheck, minValue, maxValue, defaultValue, prompt};
    case 'L': return {rule, required, defaultValue, prompt};
    default: return {rule, required, prompt};
  }
}

bool itemEditable(const RulesState& state, int field, FormItem item) {
  const FieldRule& r = state.m.block.fieldRules[static_cast<std::size_t>(field)];
  switch (item) {
    case FormItem::rule: return field != 1 && state.typeOf(field) != 'M';
    case FormItem::minValue:
    case FormItem::maxValue: return hasRangeCheck(r);
    default: return true;
  }
}

// A date bound is held as a number like the others, so it is turned into date text first and then
// shown with the separator.
std::string shownBound(const RulesState& state, int field, double bound) {
  if (state.typeOf(field) == 'D') return showDate(dateText(bound), state.m.block.dateSeparator);
  return boundText(bound);
}

void drawRuleForm(RulesState& state, int field) {
  Module& m = state.m;
  useNormal(m);
  // The rows used differ with the type and the rule, so the whole area is cleared first; a field
  // number outside the list leaves it blank.
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    setPosition(m, row, 1);
    clearLine(m);
  }
  if (field < 1 || field > state.fieldCount()) return;
  const FieldRule& r = state.rule(field);
  const char type = state.typeOf(field);
  if (isCalculated(r)) {
    label(m, 12, kCalculatedRuleLine);
    letter(m, 12, 'C');
    label(m, 14, "Formula     : ");
    value(m, 14, kTextColumn, r.formula);
    return;
  }
  label(m, 12, itemEditable(state, field, FormItem::rule) ? kRuleLine : kFixedRuleLine);
  letter(m, 12, 'U');
  label(m, 13, kRequiredLine);
  letter(m, 13, yesNo(r.required != 0));
  if (type == 'C') {
    label(m, 14, kCaseLine);
    // The remainder keeps the index inside the letter table whatever number the rule holds.
    letter(m, 14, kCaseLetters[static_cast<std::size_t>(r.caseConvert) % kCaseLetters.size()]);
    label(m, 15, "Template    : ");
    value(m, 15, kTextColumn, r.fieldTemplate);
    label(m, 16, "Mask        : ");
    value(m, 16, kTextColumn, r.mask);
    label(m, 17, kMaskLevelLine);
    letter(m, 17, r.maskLevel != 0 ? 'E' : 'N');
    label(m, 20, kLookupLine);
    letter(m, 20, kLookupLetters[static_cast<std::size_t>(r.lookupKind) % kLookupLetters.size()]);
  } else if (type == 'N' || type == 'D') {
    label(m, 14, kRangeLine);
    letter(m, 14, yesNo(hasRangeCheck(r)));
    if (hasRangeCheck(r)) {
      label(m, 15, "Min Value   : ");
      value(m, 15, kTextColumn, shownBound(state, field, r.minValue));
      label(m, 16, "Max Value   : ");
      value(m, 16, kTextColumn, shownBound(state, field, r.maxValue));
    }
  }
  if (type != 'M') {
    label(m, 18, "Default     : ");
    value(m, 18, kTextColumn, r.defaultValue);
  }
  label(m, 19, "Prompt      : ");
  value(m, 19, kTextColumn, r.prompt);
}

void editRuleForm(RulesState& state, int field) {
  const KeyTable& t = state.m.block.keyTable;
  int item = 0;
  int direction = 1;
  for (;;) {
    const std::vector<FormItem> items = formItems(state, field);
    // The list may have become shorter since the last round, so the index is tested against the
    // new one. Stepping before the first item or past the last ends the form here.
    if (item < 0 || item >= static_cast<int>(items.size())) break;
    const FormItem current = items[static_cast<std::size_t>(item)];
    if (!itemEditable(state, field, current)) {
      // Goes on in the direction of the last move. In a number field without a range check, Down
      // from Range Check (2) passes 3 and 4 and lands on Default (5), and Up from there comes back
      // to 2. In field 1, Up from Required reaches Rule (0), passes it to -1 and leaves the form.
      item += direction;
      continue;
    }
    // A key that matches none of the tests below leaves the index as it is, and the same item is
    // edited again.
    const Key key = editFormItem(state, field, current);
    drawRuleForm(state, field);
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
  showHelp(state.m, "");
}

}  // namespace q7
