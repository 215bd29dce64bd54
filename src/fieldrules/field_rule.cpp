/*
 * Builds the starting rule for a field type and cuts an existing rule down to what its field
 * allows. Both paths give a date field the same template and mask, using the first character of
 * the separator, or a slash when it is empty.
 */
#include "fieldrules/field_rule.h"

#include <algorithm>

namespace q7 {

namespace {

char separatorOf(std::string_view dateSeparator) {
  return dateSeparator.empty() ? '/' : dateSeparator[0];
}

void clearLookup(FieldRule& rule) {
  rule.lookupKind = 0;
  rule.lookupRows = 0;
  rule.choiceWidth = 0;
  rule.lookupColumns = {};
  rule.lookupTable.clear();
}

}  // namespace

std::string dateTemplate(std::string_view dateSeparator) {
  const char sep = separatorOf(dateSeparator);
  return std::string("  ") + sep + "  " + sep + "    ";
}

FieldRule initialRule(char fieldType, std::string_view dateSeparator) {
  FieldRule rule;
  if (fieldType == 'D') {
    rule.fieldTemplate = dateTemplate(dateSeparator);
    rule.mask = std::string(kDateMask);
  }
  return rule;
}

int ruleFieldCount(const HandoverBlock& block) {
  return std::clamp(block.fieldCount, 0, kMaxRuleFields);
}

void clearRules(HandoverBlock& block) {
  // Entry 0 and the entries past the field count become empty rules, so nothing stale stays
  // behind.
  for (int k = 0; k <= kMaxRuleFields; ++k)
    block.fieldRules[static_cast<std::size_t>(k)] =
        k >= 1 && k <= ruleFieldCount(block)
            ? initialRule(fieldTypeOf(block, k), block.dateSeparator)
            : FieldRule{};
}

void fitRuleToField(FieldRule& rule, int field, char fieldType, std::string_view dateSeparator) {
  if (isCalculated(rule) && (field == 1 || fieldType == 'M')) {
    rule.ruleKind = 0;
    rule.formula.clear();
    rule.compiledFormula.clear();
  }
  // Clears only the range bit: a kind of 3 becomes 1 and stays calculated.
  if (fieldType != 'N' && fieldType != 'D') rule.ruleKind &= ~2;
  // Character fields keep the rest; date fields get their fixed texts back below.
  if (fieldType == 'C') return;
  rule.caseConvert = 0;
  clearLookup(rule);
  rule.fieldTemplate.clear();
  rule.mask.clear();
  if (fieldType == 'M') rule.defaultValue.clear();
  if (fieldType == 'D') {
    rule.fieldTemplate = dateTemplate(dateSeparator);
    rule.mask = std::string(kDateMask);
  }
}

}  // namespace q7
