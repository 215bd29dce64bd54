/*
 * Converts the case of one field's text without its outer blanks, then fits the result back into
 * the field's width.
 */
#include "calc/case_text.h"

#include "format/field_text.h"
#include "frame/kit.h"

namespace q7 {

namespace {

// Changes only a to z, where 32 is the distance to the capital: 'b' is 98 and becomes 66, 'B'. An
// empty text is returned unchanged.
std::string firstCapital(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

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
    // An unknown number changes no letters, but the text is still trimmed and left-aligned.
    default: converted = text; break;
  }
  return fittedText(converted, static_cast<int>(fieldText.size()));
}

}  // namespace q7
