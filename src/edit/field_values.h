// A field's stored text (fixed width, as the record holds it) and the text the form edits
// for it: a character field without its trailing blanks, a number without its padding, a
// date as month, day and year with the date separator between them, a logical as its letter.
#pragma once

#include <string>
#include <string_view>

#include "base/handover.h"

namespace q7 {

std::string editTextOf(const HandoverBlock& b, int field, std::string_view stored);

struct StoredValue {
  std::string stored;  // the field's width
  std::string error;   // why the text is no value of the field; empty when it is one
};
// The stored text of an edited text; currentYear completes a date typed without its year.
StoredValue storedValueOf(const HandoverBlock& b, int field, std::string_view text,
                          int currentYear);

}  // namespace q7
