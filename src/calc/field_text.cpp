/*
 * Turns evaluated values and existing field contents into text of the field's width: numbers go
 * through numberPicture(), other values and converted texts through fitted(), which cuts or pads
 * on the right.
 */
#include "calc/field_text.h"

#include "expr/dates.h"
#include "frame/kit.h"
#include "output/value_format.h"

namespace q7 {

namespace {

std::string fitted(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

std::string firstCapital(std::string text) {
  // The codes of a to z stand 32 above those of A to Z, so 97 becomes 65; a first character
  // outside that range, such as a digit, stays.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

std::string fieldTextOf(const EvalResult& value, char fieldType, int width, int decimals) {
  switch (fieldType) {
    case 'N': return numberPicture(value.number, decimals, width).text;
    case 'D': return fitted(dateText(value.number), width);
    case 'L': return fitted(value.number != 0 ? "T" : "F", width);
    default: {
      const std::string_view text = value.text;
      // Without a NUL find() gives npos and substr() takes the whole text.
      return fitted(text.substr(0, text.find('\0')), width);
    }
  }
}

std::string convertCase(std::string_view fieldText, int conversion) {
  const std::string text = trimLeft(trimRight(fieldText));
  if (text.empty()) return std::string(fieldText);
  std::string converted;
  switch (conversion) {
    case kUppercase: converted = upperCase(text); break;
    case kLowercase: converted = lowerCase(text); break;
    case kFirstCapital: converted = firstCapital(text); break;
    case kWordCapitals: converted = capitalizeWords(text); break;
    case kLowerFirst: converted = firstCapital(lowerCase(text)); break;
    case kLowerWords: converted = capitalizeWords(lowerCase(text)); break;
    default: converted = text; break;
  }
  // The blanks trimmed on the left come back on the right: "  ab " in uppercase becomes "AB   ".
  return fitted(converted, static_cast<int>(fieldText.size()));
}

}  // namespace q7
