// The field list ("F i e l d   R u l e s"): a window of up to six fields on rows 3 to 8 with
// the rule form of the current field below it. Enter edits the form, F5 the lookup table of a
// user-entered field that has a lookup, F10 saves the rules, Esc leaves without saving.
#pragma once

#include "rules/rules_state.h"

namespace q7 {

// The Create/Edit flow: loads the rules, runs the list until F10 (saved) or Esc.
void editFieldRules(RulesState& state);

void drawFieldList(RulesState& state);
// Row 25: "Enter" "Edit", "F10" "Save", and "F5" "Create/Edit Lookups" when offered.
void drawFieldListKeys(RulesState& state);
// True when F5 opens the lookup table editor for the field.
bool lookupOffered(RulesState& state, int field);

}  // namespace q7
