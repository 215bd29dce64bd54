/*
 * Fills the block's rule table at the start and tests stored values against it. The tests reach a
 * rule through ruleOf and return an empty string for a pass or the message to show.
 */
#include "edit/entry_rules.h"

#include "base/failure.h"
#include "expr/dates.h"
#include "expr/equation.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/rules_file.h"
#include "fieldrules/rules_loading.h"
#include "fieldrules/validation.h"
#include "format/value_format.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

void check(int error) {
  if (error != 0) raiseFailure(error);
}

}  // namespace

void loadEntryRules(Module& m) {
  HandoverBlock& b = m.block;
  // Clearing first means that a missing or damaged file leaves no earlier rules in force.
  clearRules(b);
  RulesReading reading;
  bool found = false;
  check(readDatabaseRules(m.drives, b, tablesFromHandover(b), reading, found));
  if (!found) return;
  // Damaged contents only cost the rules, whereas an error while reading has already been raised
  // by check.
  if (!reading.problem.empty()) {
    showMessageAndWait(
        m, TextRole::error,
        ("The rules file is damaged and not used: " + reading.problem).substr(0, 80));
    return;
  }
  for (int field = 1; field <= ruleFieldCount(b); ++field)
    b.fieldRules[static_cast<std::size_t>(field)] = reading.rules[static_cast<std::size_t>(field)];
}

const FieldRule& ruleOf(const HandoverBlock& b, int field) {
  // A field without a place in the table gets this shared empty rule, so callers need no range
  // test; being static, it outlives the call.
  static const FieldRule none;
  if (field < 1 || field > ruleFieldCount(b)) return none;
  return b.fieldRules[static_cast<std::size_t>(field)];
}

bool isCalculatedField(const HandoverBlock& b, int field) {
  const FieldRule& rule = ruleOf(b, field);
  // A calculated rule without a compiled formula does not count, as there is nothing to compute.
  return isCalculated(rule) && !rule.compiledFormula.empty();
}

std::string maskProblem(const HandoverBlock& b, int field, std::string_view stored) {
  const FieldRule& rule = ruleOf(b, field);
  if (fieldTypeOf(b, field) != 'C' || rule.mask.empty()) return {};
  const std::string value = trimRight(stored);
  if (maskTest(rule.mask, fieldWidthOf(b, field), value)) return {};
  return "The value does not fit the mask " + rule.mask;
}

std::string saveProblem(const HandoverBlock& b, int field, std::string_view stored) {
  const FieldRule& rule = ruleOf(b, field);
  const std::string& name = b.fieldNames[static_cast<std::size_t>(field)];
  // The required test comes first, so its message wins over the range message.
  if (rule.required != 0 && !requiredTest(stored)) return name + " must be given a value";
  const char type = fieldTypeOf(b, field);
  if (hasRangeCheck(rule) && (type == 'N' || type == 'D') &&
      !rangeTest(type, rule.minValue, rule.maxValue, stored)) {
    if (type == 'N')
      return name + " must be from " + boundText(rule.minValue) + " to " + boundText(rule.maxValue);
    // Date bounds are day numbers, turned into stored text and then into the form shown.
    const auto date = [&](double day) { return showDate(dateText(day), b.dateSeparator); };
    return name + " must be from " + date(rule.minValue) + " to " + date(rule.maxValue);
  }
  return {};
}

}  // namespace q7
