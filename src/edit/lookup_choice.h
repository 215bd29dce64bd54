// A field's lookup table at entry: the table shown in the choice list, a page of rows at a
// time, and the test of a value against its choices.
#pragma once

#include <optional>
#include <string_view>

#include "fieldrules/lookup_table.h"
#include "frame/module.h"

namespace q7 {

// The row chosen with Enter; none after Esc. The screen under the list is the caller's to
// draw again.
std::optional<LookupRow> chooseLookupRow(Module& m, const FieldRule& rule, int field);

// Whether a stored value (trailing blanks aside) is one of the table's choices.
bool isLookupChoice(const FieldRule& rule, std::string_view stored);

}  // namespace q7
