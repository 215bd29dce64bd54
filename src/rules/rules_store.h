// The rule table and its file: loading it when the rules editor or the re-evaluation starts,
// saving it from the editor, erasing it. Read and write failures, and a damaged file, go to
// the module's error trap (Failure), which shows the message and leaves for the main menu; a
// damaged file is "Incompatible File", followed by the file and the damaged line, and none of
// it is used.
#pragma once

#include <string>

#include "fieldrules/rules_loading.h"
#include "rules/rules_state.h"

namespace q7 {

// Reads the file into the block's rule table. Without a file every rule is cleared. When the
// file was written for another field list, or a compiled formula does not verify (an unknown
// opcode, code cut short), the formula is compiled again from its text against the fields as
// they are now; a formula that no longer compiles, or gives another type than its field,
// leaves its field user entered.
void loadRules(RulesState& state);
// Compiles the formula of every calculated field again (one that no longer compiles shows
// its error on row 24 and its field becomes user entered, the formula emptied), then writes
// the file anew for all fields.
void saveRules(RulesState& state);
// Every rule back to its initial state, and the file deleted (a missing file is no error).
void eraseRules(RulesState& state);

}  // namespace q7
