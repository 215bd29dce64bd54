// The rule table: one FieldRule per field of the database (every field carries one),
// kept in the hand-over block. What a rule may hold depends on its field's type:
//   C   every attribute except the range check
//   N D required, range check with minimum and maximum, default, prompt; a date field always
//       has the template "  /  /    " (with the block's date separator) and mask "99 99 9999"
//   L   required, default, prompt
//   M   required and prompt only, always user entered
// Any field except field 1 and memo fields may be calculated instead: it then uses only its
// formula and the formula's compiled code.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/handover.h"

namespace q7 {

inline constexpr int kMaxTemplate = 60;  // also the mask and a default
inline constexpr int kMaxDateText = 10;  // a date's default and bounds as typed
inline constexpr int kMaxPrompt = 50;
inline constexpr int kMaxFormula = 255;
inline constexpr int kMaxLookupRows = 148;
inline constexpr int kLookupColumns = 6;
inline constexpr char kRowMark = 30;   // starts each row of a lookup table
inline constexpr char kCellMark = 31;  // between the cells of a row
inline constexpr std::string_view kCaseLetters = "NCFWLXZ";
inline constexpr std::string_view kLookupLetters = "NCVE";
inline constexpr std::string_view kDateMask = "99 99 9999";

using RuleTable = std::array<FieldRule, kMaxRuleFields + 1>;  // 1-based

inline bool isCalculated(const FieldRule& rule) { return (rule.ruleKind & 1) != 0; }
inline bool hasRangeCheck(const FieldRule& rule) { return (rule.ruleKind & 2) != 0; }

// Two blanks, the separator, two blanks, the separator, four blanks.
std::string dateTemplate(std::string_view dateSeparator);
// Everything empty or 0; a date field's fixed template and mask.
FieldRule initialRule(char fieldType, std::string_view dateSeparator);
// The fields that carry rules: every field of the database.
int ruleFieldCount(const HandoverBlock& block);
inline char fieldTypeOf(const HandoverBlock& block, int field) {
  return static_cast<char>(block.fieldTypes[static_cast<std::size_t>(field)]);
}
inline int fieldWidthOf(const HandoverBlock& block, int field) {
  return block.fieldWidths[static_cast<std::size_t>(field)];
}
// Every rule of the block back to its initial state.
void clearRules(HandoverBlock& block);
// Drops what the field's type and place do not allow (a rule read from a file whose field
// has changed its type, or moved to the first place): field 1 and memo fields are never
// calculated, only number and date fields have a range check, only character fields have case
// conversion, a lookup, a template and a mask of their own, and date fields get their fixed
// template and mask.
void fitRuleToField(FieldRule& rule, int field, char fieldType, std::string_view dateSeparator);

}  // namespace q7
