// The options of a merge field or equation: the characters after the field name (or after
// the equation's "}") up to the next ">", read in capitals and applied in order:
//
//   .       nothing (a separator)
//   *       trailing blanks removed
//   -       trailing blanks removed; an empty value drops the whole letter line
//   n       (digits) character values only: the n-th word (words are runs of letters,
//           digits and . , : - /; 0 and 1 are the first word, which starts at the first
//           character whatever it is); too few words give nothing
//   :w[.d]  the width for justification (0 or none is 20); for numbers, ".d" writes the
//           value again with d decimals (a "." point, no separators, no blanks)
//   $       money (numbers): 2 decimals, thousands separators and the currency symbol,
//           right-aligned in the width (nothing when the width leaves no digit)
//   X       words: a number as on a cheque (with the currency word when "$" is given too),
//           a date as "July 4th, 1986"
//   L C R   left, centre or right justified in the width (the ":" width, else the length of
//           the value as first obtained), cut to it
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
  double number = 0;       // N
  std::string storedDate;  // D: "YYYYMMDD", or blank
};

struct OptionsResult {
  std::string text;
  bool dropLine = false;
};

OptionsResult applyOptions(MergeValue value, std::string_view options, const FormatTables& tables);

// Word n of a character value (n 0 or 1: the first word).
std::string wordOf(std::string_view value, long n);
// The text trimmed and placed in width columns: 'L' left, 'R' right, 'C' centred (the
// extra blank of an odd free space goes to the left), cut at the right.
std::string justified(std::string_view text, int width, char how);

}  // namespace q7
