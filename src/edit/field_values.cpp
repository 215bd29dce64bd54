/*
 * Converts between a field's fixed-width stored text and the text edited in the form.
 * storedValueOf gives either the stored text or an error, and blank input is accepted for numbers,
 * dates and logicals as a field of blanks.
 */
#include "edit/field_values.h"

#include "fieldrules/field_rule.h"
#include "fieldrules/rules_file.h"
#include "format/field_text.h"
#include "format/value_format.h"
#include "frame/kit.h"

namespace q7 {

std::string editTextOf(const HandoverBlock& b, int field, std::string_view stored) {
  switch (fieldTypeOf(b, field)) {
    case 'N': return trimLeft(trimRight(stored));
    // A blank date becomes empty text, so no bare separators are shown.
    case 'D': return trimRight(stored).empty() ? std::string() : showDate(stored, b.dateSeparator);
    default: return trimRight(stored);
  }
}

StoredValue storedValueOf(const HandoverBlock& b, int field, std::string_view text,
                          int currentYear) {
  const int width = fieldWidthOf(b, field);
  const std::string blank(static_cast<std::size_t>(width), ' ');
  switch (fieldTypeOf(b, field)) {
    case 'N': {
      if (trimRight(text).empty()) return {blank, {}};
      double value = 0;
      if (!readBound(text, value)) return {{}, "Not a number"};
      std::string stored =
          numberFieldText(value, b.fieldDecimals[static_cast<std::size_t>(field)], width);
      // An asterisk in the result marks a number that does not fit the width.
      if (stored.find('*') != std::string::npos)
        return {{}, "The number is too large for the field"};
      return {stored, {}};
    }
    case 'D': {
      // Separators alone count as blank: with "/" as separator, "  /  /" empties the field instead
      // of failing as a date.
      if (text.find_first_not_of(" " + b.dateSeparator) == std::string_view::npos)
        return {blank, {}};
      const ParsedDate date = parseDate(text, currentYear);
      if (date.status != 0) return {{}, "Not a date"};
      return {date.stored, {}};
    }
    case 'L': {
      const std::string letter = upperCase(trimRight(text));
      if (letter.empty()) return {blank, {}};
      // The size is tested before the first letter is looked up, so "TRUE" is refused while "t" is
      // stored as "T".
      if (letter.size() != 1 || std::string_view("TFYN").find(letter[0]) == std::string_view::npos)
        return {{}, "Enter T, F, Y or N"};
      return {letter, {}};
    }
    default: return {fittedText(text, width), {}};
  }
}

}  // namespace q7
