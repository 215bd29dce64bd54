// The options of a merge field or equation: the characters after the field name (or after
// the equation's "}") up to the next ">", read in capitals and applied in order:
//
//   .       nothing (a separator)
//   *       trailing blanks removed
//   -       trailing blanks removed; an empty value drops the whole letter line
//   n       (digits) character values only: the n-th word (words are runs of letters, the
//           code page's accented letters among them, digits, . , : - / and apostrophes
//           between two letters; 0 and 1 are the first word, which starts at the first
//           character whatever it is); too few words give nothing
//   :w[.d]  the width for justification (0 or none is 20); for numbers, ".d" writes the
//           value again with d decimals (a "." point, no separators, no blanks)
//   $       money (numbers): 2 decimals, thousands separators and the currency symbol,
//           right-aligned in the width, stars when it does not fit; an equation without a
//           ":" width gets the width its money text needs
//   X       words: a number as on a cheque (with the currency word when "$" is given too),
//           a date as "July 4th, 1986"
//   L C R   left, centre or right justified in the width (the ":" width, else the length of
//           the value as first obtained); a longer value is never cut: words and dates
//           print whole, a number prints as stars filling the width
//   other   ignored
//
// Without L, C or R trailing blanks are removed, and a plain number loses its leading ones.
#pragma once

#include <string>
#include <string_view>

#include "format/value_format.h"

namespace q7 {

// A value being resolved. text is what is printed; width starts as its length.
struct MergeValue {
  std::string text;
  char type = 'C';
  int width = 0;
  double number = 0;  // N
  bool fromEquation = false;
  std::string storedDate;  // D: "YYYYMMDD", or blank
};

struct OptionsResult {
  std::string text;
  bool dropLine = false;
};

OptionsResult applyOptions(MergeValue value, std::string_view options, const FormatTables& tables);

// Word n of a character value (n 0 or 1: the first word).
std::string wordOf(std::string_view value, long n);
// The text trimmed and placed in max(width, its length) columns: 'L' left, 'R' right, 'C'
// centred (the extra blank of an odd free space goes to the left).
std::string justified(std::string_view text, int width, char how);

}  // namespace q7
