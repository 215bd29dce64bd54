// The forms of a primary index key on the range screen.
//
// Display form: the value of the index equation for a record, evaluated with INVERT
// suppressed: a C key cut to the key length, an N key as the number with no leading blank,
// a D key as month, day and four-digit year with the date separator (empty when blank).
// Index form: the key as read from the index: a C key with trailing blanks and control
// characters removed and a-z turned to capitals (kept as they are when the index compares
// letter case: a key in capitals would seek before every key in small letters there); an N key as
// the number with no leading blank, written so that it reads back to the very same number; a D key
// as the date of its day number, with "-" in front for the negated day number of a descending
// index. Key buffer form: a C key blank-padded to the key length, an N or D key as an 8-byte IEEE
// double (a date as its day number).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "expr/equation.h"

namespace q7 {

struct KeyShape {
  char type = 'C';  // 'C', 'N' or 'D'
  int length = 0;   // key length in the index
  char dateSeparator = '/';
  bool caseSensitive = false;  // C keys compare byte by byte, letter case counts
};

// The index form of a key in key buffer form.
std::string indexFormOfKey(std::string_view keyBuffer, const KeyShape& shape);
// The key buffer form of an index form (not inverted: it is already the index's own key).
std::string keyOfIndexForm(std::string_view indexForm, const KeyShape& shape);
// The key buffer form of a display or typed value, inverted for a descending index; nullopt
// when a D value is no date.
std::optional<std::string> keyOfDisplayValue(std::string_view value, const KeyShape& shape,
                                             bool descending, int currentYear);
// The display form of an evaluated key equation.
std::string displayFormOf(const EvalResult& value, const KeyShape& shape);
// Compares two index forms by key type: C as texts in capitals (as they are when the index
// is case-sensitive), N as numbers, D by day
// number. Returns -1, 0 or 1.
int compareIndexForms(std::string_view a, std::string_view b, const KeyShape& shape);

// An 8-byte IEEE double in key buffer form and back.
std::string numberKey(double value);
double numberOfKey(std::string_view keyBuffer);

}  // namespace q7
