// Saving the rules from the field list (F10) so that a save that fails loses nothing: the old
// file stays as it was (the new one replaces it whole or not at all) and the edits stay in
// memory. Row 24 tells why the save failed, in the error pair, and row 25 offers "Re-try" and
// "Exit to Main Menu". R saves again; E, Esc or Enter asks "All changes to the rules will be
// lost.  Are you sure [Y/N] : ", where Y leaves for the main menu without the edits and any
// other answer goes back to the field list with them. The abort key leaves at once, as it
// does from the list.
#pragma once

#include "rules/rules_state.h"

namespace q7 {

// True once the rules are saved; false to go on editing them.
bool saveRulesWithRetry(RulesState& state);

}  // namespace q7
