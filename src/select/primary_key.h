// What the range screen and the walker need to know of an index: its key expression, key
// type and key length, as the record manager describes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/module.h"
#include "select/key_forms.h"

namespace q7 {

struct IndexDescription {
  int slot = 0;            // index number - 1
  std::string expression;  // up to 256 characters, trailing blanks removed
  KeyShape shape;
};

// The key of the entry under the slot's cursor in index form (recno set to its record), or
// nullopt when the cursor is on no entry.
std::optional<std::string> keyUnderCursor(Module& m, const IndexDescription& index,
                                          uint32_t& recno);
// Steps with index next (forward) or index previous; false at the end of the index, or after
// a failed step and its error screen.
bool stepIndex(Module& m, int slot, bool forward, uint32_t& recno);

// The description of index 1..5 (index description; a failure shows the Retry/Exit screen,
// and Retry asks again). A date key (the index's key type or indexFlags bit value 8) has
// type 'D'.
IndexDescription describeIndex(Module& m, int index);

}  // namespace q7
