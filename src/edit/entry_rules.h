// The field rules as the record form applies them: read from the rules file when the module
// starts, and each rule's tests and transformations of a value entered.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"

namespace q7 {

// Reads NAME.RUL beside the database into the block's rule table (every rule cleared
// without the file). A damaged file is told on row 24 and the records are then edited
// without rules; a formula that no longer compiles for its field leaves the field user
// entered. A file that cannot be read goes to the module's error trap.
void loadEntryRules(Module& m);

const FieldRule& ruleOf(const HandoverBlock& b, int field);
bool isCalculatedField(const HandoverBlock& b, int field);

// The test of a value when its field is left: the mask. Empty when the value passes.
std::string maskProblem(const HandoverBlock& b, int field, std::string_view stored);
// The tests of a value when the record is saved: required, then the range. Empty when the
// value passes, else the message.
std::string saveProblem(const HandoverBlock& b, int field, std::string_view stored);

}  // namespace q7
