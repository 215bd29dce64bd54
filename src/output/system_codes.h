// System codes in printed text: "!" followed by D, P, T, N, B, I, U or O, in either case.
//
//   !D  today's date; the code's run (from the "!" up to the next blank, the character 14 or
//       the end of the text) is replaced, and its last character picks the date form 1 to 9
//       ("!D" alone, or any other last character, is form 1): "!D4" gives "July 4, 1986"
//   !P  the page number with one leading blank (" 3"); "Page !P." gives "Page  3": the full
//       stop is part of the run and goes with it
//   !T  the time as "HH:MM": a run ending in "2" the 24-hour clock, anything else the
//       12-hour clock with " am" or " pm" (noon "12:00 pm", half past midnight "00:30 am")
//   !!  one "!": a letter prints "!D" literally as "!!D"
//   !N !B !I !U !O  exactly two characters: the printer driver's code list of that letter,
//       as a code group "<@ " + list + " >" for the printer and listing files, nothing on
//       the screen
//
// Date and time are those the module noted when it started (start_time.h). The letter run
// replaces the codes with expandSystemCodes; the form run has rules of its own built from
// the same pieces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/handover.h"
#include "format/value_format.h"
#include "output/start_time.h"

namespace q7 {

// Where the code at bang ("!") ends in text: the first blank or character 14 after it, or
// the end of the text.
std::size_t systemCodeRunEnd(std::string_view text, std::size_t bang);

// The values of the codes. selector is the last character of the code's run.
std::string systemDateText(const StartTime& start, char selector, const FormatTables& tables);
std::string systemPageText(int pageNumber);
std::string systemTimeText(const StartTime& start, char selector);
// The driver's code list (its text) for N, B, I, U or O in either case; empty for any other
// letter.
const std::string& printerCodesFor(const PrinterDriver& driver, char letter);

struct SystemCodeValues {
  const StartTime* start = nullptr;
  const FormatTables* tables = nullptr;
  const PrinterDriver* driver = nullptr;
  int pageNumber = 1;
  bool toScreen = false;  // printer codes are removed rather than turned into code groups
};

// Replaces every system code in text: all !D first, leftmost first, then all !P, all !T,
// then !N, !B, !I, !U and !O; "!!" is no code and prints as one "!". Text without a "!" is
// left as it is.
void expandSystemCodes(std::string& text, const SystemCodeValues& values);
// Appends value to text so that no system code is read in it: record data merged into a
// letter line prints as it stands (every "!" doubled, which expandSystemCodes undoes).
void appendLiteral(std::string& text, std::string_view value);

}  // namespace q7
