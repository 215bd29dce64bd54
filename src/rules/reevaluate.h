// Re-evaluate Rules: the stored rules applied to every record from the first to the last.
// Calculated fields are computed again and case conversions applied; when the user asks for
// it, records that break a required, mask or range rule are marked for deletion. Every record
// is written back. Esc between records stops the run; what was written stays written.
//
// A formula that fails on a record (division by zero, SUBSTR out of range, a value of another
// type), or gives a value its field cannot hold (a number too wide, which would be stored as
// stars, or a date outside the years 1 to 9999), never changes the field: the field keeps its
// value, the record is bad like one that breaks a rule (marked when marking), and the run
// counts such records on rows of their own.
//
// What the run keeps as it was: date fields (a date is stored as "YYYYMMDD" and goes back as
// read, unless it is calculated), the text of a number field that holds no number or one too
// wide for the field's decimals (a number with blanks on its right, "3    ", is formatted
// again like any other), and the deletion mark of a record that had one (writing a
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
  uint16_t formulaErrors = 0;  // records where a formula failed
  uint16_t tooWide = 0;        // records where a formula gave a value its field cannot hold
};

// The question, then the run, which ends on its counts and the "Press Enter to Continue"
// pause; back to the caller (the rules menu) after it, or at once after Esc at the question.
RunCounts reevaluateRules(RulesState& state);

}  // namespace q7
