// The rules file NAME.RUL beside the database: text lines ended by CR LF, one entry for each
// field that carries rules, in field order.
//
//   line 1       the entry count with one leading blank: " 12"
//   per entry    1  the field name
//                2  seven numbers separated by commas, no blanks: field number, caseConvert,
//                   minValue, maxValue, required, ruleKind, maskLevel ("3,1,0,100.5,1,2,0");
//                   the bounds in plain decimals, in exponent form (1E+20) when very large or
//                   very small
//                3  mask
//                4  template
//                5  formula
//                6  the byte count of the compiled formula between blanks: " 14 "
//                7  each byte of the compiled formula as " n ," and then one blank, so that
//                   the bytes 13, 10 and 44 need no quoting; no bytes give one blank
//                8  default value
//                9  prompt
//               10  the lookup line: lookupRows, choiceWidth and lookupKind each between
//                   blanks and followed by ",", the names of the fields of lookup columns 2 to
//                   6 each followed by "," (empty when the column is not used), and then the
//                   lookup table to the end of the line (lookup_table.h)
//
// Reading finds each entry's field by name: the field of the stored number when it still has
// that name, else the field of that name wherever it is now; an entry whose field is gone is
// read and dropped. So rules follow their fields when fields are added, removed or moved; the
// lookup columns follow their fields by name as well, and a column whose field is gone is
// dropped with its cells. A lookup line whose row count is 0 leaves the field without a
// lookup. Date fields get their fixed template and mask whatever the file holds.
//
// The whole file is checked before anything of it is used: a missing line or line end, an item
// that is not a number where one belongs, a number outside its attribute's values, a text
// longer than its attribute, byte values or lookup rows that disagree with their counts make
// the file damaged, and then none of it is taken.
#pragma once

#include <string>
#include <string_view>

#include "base/handover.h"
#include "fieldrules/field_rule.h"

namespace q7 {

// The file's bytes for the rules of the block's fields.
std::string rulesFileText(const HandoverBlock& block);

struct RulesReading {
  RuleTable rules;  // 1-based, for the block's fields
  // The file was written for another field list (fields added, removed, moved or renamed):
  // compiled formulas may name fields by their old numbers.
  bool layoutChanged = false;
  std::string problem;  // why the file is damaged; empty when it was read
};

// Reads the bytes of a rules file for the block's fields. Every rule starts cleared (its
// initial state), so fields without an entry have none.
RulesReading readRulesFileText(std::string_view text, const HandoverBlock& block);

// A bound as the file and the rule form show it: no leading blanks, plain decimals (shortest
// form that reads back to the same number), exponent form below 1E-5 and from 1E+15 on.
std::string boundText(double value);
// A number as the file holds it or as it is typed: blanks around it, an optional "-",
// digits with at most one ".", an optional exponent; nothing else.
bool readBound(std::string_view text, double& value);

}  // namespace q7
