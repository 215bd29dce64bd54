// The fields of a new table as a line of text gives them, as q7db create takes them:
// "NAME C 30, PRICE N 10 2, ORDERED D, ACTIVE L, NOTES M". Each item is NAME TYPE, with a
// width for C and N and optional decimals for N; the type letter is taken in any case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/record_manager.h"

namespace q7::engine {

// The fields of the text in order; false with error set (naming the item) when an item is
// not of that form or there are none. Widths and names are checked only when the table is
// made (createDatabase).
bool parseFieldSpec(std::string_view text, std::vector<FieldSpec>& specs, std::string& error);

}  // namespace q7::engine
