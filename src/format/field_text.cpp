/*
 * Converts an evaluated value to fixed-width field text; the field's type letter picks the
 * conversion, and the value's own type is not consulted.
 */
#include "format/field_text.h"

#include "expr/dates.h"
#include "format/value_format.h"

namespace q7 {

std::string fittedText(std::string_view text, int width) {
  // substr stops at the end of a short text, and resize then adds the blanks. The width must not
  // be negative.
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

std::optional<std::string> fieldTextOf(const EvalResult& value, char fieldType, int width,
                                       int decimals) {
  switch (fieldType) {
    case 'N': return numberFieldText(value.number, decimals, width);
    case 'D':
      if (!dateFitsText(value.number)) return std::nullopt;
      return fittedText(dateText(value.number), width);
    case 'L': return fittedText(value.number != 0 ? "T" : "F", width);
    default: {
      const std::string_view text = value.text;
      return fittedText(text.substr(0, text.find('\0')), width);
    }
  }
}

}  // namespace q7
