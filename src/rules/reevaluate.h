// Re-evaluate Rules: the stored rules applied to every record from the first to the last.
// Calculated fields are computed again and case conversions applied; when the user asks for
// it, records that break a required, mask or range rule are marked for deletion. Every record
// is written back. Esc between records stops the run; what was written stays written.
//
// What the run keeps as it was: date fields (a date is stored as "YYYYMMDD" and goes back as
// read, unless it is calculated), the text of a number field that holds no number or one too
// wide for the field's decimals, and the deletion mark of a record that had one (writing a
// record clears the mark, so it is set again; such a record is not counted as bad unless it
// breaks a rule).
//
// The mask test looks at a value without its trailing blanks: an empty value passes the mask
// (an empty value is the required test's business), and a value shorter than its mask is
// tested as far as it goes, as the editor accepts a default.
#pragma once

#include <cstdint>

#include "rules/rules_state.h"

namespace q7 {

struct RunCounts {
  uint16_t processed = 0;
  uint16_t markedBad = 0;
};

// The question, then the run; back to the caller (the rules menu) at the end or after Esc.
RunCounts reevaluateRules(RulesState& state);

}  // namespace q7
