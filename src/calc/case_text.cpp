/*
 * Trims a field's text, changes its letters in place and pads it back to the field's width.
 */
#include "calc/case_text.h"

#include <iterator>

#include "format/field_text.h"
#include "format/letter_case.h"
#include "frame/kit.h"

namespace q7 {

std::string convertCase(std::string_view fieldText, int conversion) {
  // The menu's order of the conversions, from 1: U, L, F, W, X, Z.
  constexpr CaseChange kChanges[] = {CaseChange::none,           CaseChange::capitals,
                                     CaseChange::smalls,         CaseChange::firstCapital,
                                     CaseChange::wordCapitals,   CaseChange::smallsThenFirst,
                                     CaseChange::smallsThenWords};
  std::string text = trimLeft(trimRight(fieldText));
  if (text.empty()) return std::string(fieldText);
  // The unused entry 0 lets the menu number index the table directly: 2 gives smalls. With any
  // other number the text is only trimmed and aligned, so "  ab " becomes "ab   ".
  if (conversion > 0 && conversion < static_cast<int>(std::size(kChanges)))
    changeCase(kChanges[conversion], text.data(), text.size());
  return fittedText(text, static_cast<int>(fieldText.size()));
}

}  // namespace q7
