/*
 * Checks or converts one value at a time against a rule's attributes and keeps nothing between
 * calls. The mask test walks mask and value together and carries the sign and point state from one
 * position to the next through numericPasses. applyCase works on a copy that it hands to
 * applyCaseInPlace, which picks the change for changeCase. calculateField evaluates, checks the
 * type, makes the field text and only then hands it over; calculatedValue reduces its outcome to
 * yes or no.
 */
#include "fieldrules/validation.h"

#include <cstdint>
#include <iterator>

#include "expr/dates.h"
#include "expr/number_text.h"
#include "format/field_text.h"
#include "format/letter_case.h"

namespace q7 {

namespace {

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isSmall(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isCapital(c) || isSmall(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Undecided until numericPasses gets its first character, then settled for the rest of the value.
enum class Sign { undecided, signedValue, unsignedValue };

// The "9" rule at one position: a sign where the sign is still undecided, one point, a digit.
bool numericPasses(char c, Sign& sign, bool& pointSeen) {
  if (sign == Sign::undecided) {
    if (c == '+' || c == '-') {
      sign = Sign::signedValue;
      return true;
    }
    // Any other first character settles the sign too, so "1-2" under "999" fails at the "-".
    sign = Sign::unsignedValue;
  }
  if (!pointSeen && c == '.') {
    pointSeen = true;
    return true;
  }
  return isDigit(c);
}

}  // namespace

bool maskTest(std::string_view mask, int fieldWidth, std::string_view value) {
  Sign sign = Sign::undecided;
  bool pointSeen = false;
  for (std::size_t p = 0; p < static_cast<std::size_t>(fieldWidth); ++p) {
    if (p >= mask.size() || p >= value.size()) return true;
    const char m = mask[p];
    const char c = value[p];
    switch (m) {
      case 'A':
        if (!isCapital(c)) return false;
        break;
      case 'a':
        if (!isLetter(c)) return false;
        break;
      case 'N':
        // The letter test comes first, so a letter leaves the sign undecided: "A-5" passes "NNN".
        if (!isLetter(c) && !numericPasses(c, sign, pointSeen)) return false;
        break;
      case '9':
        if (!numericPasses(c, sign, pointSeen)) return false;
        break;
      // Such a position leaves the sign and point state alone: "-1/-2" under "99/99" fails at the
      // second "-".
      default: break;
    }
  }
  return true;
}

// With width 5, "(555)" is refused and "(5 5)" is accepted.
bool templateAcceptable(int fieldWidth, std::string_view fieldTemplate) {
  return static_cast<int>(fieldTemplate.size()) < fieldWidth ||
         fieldTemplate.find(' ') != std::string_view::npos;
}

void applyCaseInPlace(int caseConvert, char* value, std::size_t length) {
  // The rules' order of the conversions: None, Caps, First, Word, Lower, X, Z.
  constexpr CaseChange kChanges[] = {CaseChange::none,           CaseChange::capitals,
                                     CaseChange::firstCapital,   CaseChange::wordCapitals,
                                     CaseChange::smalls,         CaseChange::smallsThenFirst,
                                     CaseChange::smallsThenWords};
  // An unknown number leaves the value unchanged. The number indexes the array and must not be
  // cast to CaseChange, whose order differs: 2 is First here but smalls in the enum.
  if (caseConvert < 0 || caseConvert >= static_cast<int>(std::size(kChanges))) return;
  changeCase(kChanges[caseConvert], value, length);
}

std::string applyCase(int caseConvert, std::string_view value) {
  std::string converted(value);
  applyCaseInPlace(caseConvert, converted.data(), converted.size());
  return converted;
}

// Bytes are compared unsigned, so letters from code 128 up count as content.
bool requiredTest(std::string_view value) {
  for (char c : value)
    if (static_cast<uint8_t>(c) > 32) return true;
  return false;
}

bool rangeTest(char fieldType, double minValue, double maxValue, std::string_view value) {
  const double number =
      fieldType == 'D' ? dayNumberFromText(value) : readDecimal(value.data(), value.size(), false);
  return number >= minValue && number <= maxValue;
}

bool logicalDefaultAcceptable(std::string_view value) {
  return value.empty() || value == "T" || value == "F" || value == "Y" || value == "N";
}

Calculated calculateField(std::string_view compiledFormula, char fieldType, int width, int decimals,
                          ExprContext& context, EvalResult& result, std::string& stored) {
  evaluateEquation(compiledFormula, context, result);
  if (result.error != 0) return Calculated::failed;
  // A memo result may go into a text field.
  const bool fits = result.type == fieldType || (fieldType == 'C' && result.type == 'M');
  if (!fits) {
    result.error = kEvalTypeMismatch;
    return Calculated::failed;
  }
  // A date outside the years 1 to 9999 has no field text, and a number too wide for the
  // field would be a row of stars, which every reader takes for an empty field.
  std::optional<std::string> text = fieldTextOf(result, fieldType, width, decimals);
  // Only number fields are tested for a star, because a text result may contain one of its own.
  if (!text || (fieldType == 'N' && text->find('*') != std::string::npos)) {
    result.error = kEvalOverflow;
    return Calculated::tooWide;
  }
  // The first write to stored: both failure paths above leave the caller's text as it was.
  stored = std::move(*text);
  return Calculated::stored;
}

bool calculatedValue(std::string_view compiledFormula, char fieldType, int width, int decimals,
                     ExprContext& context, EvalResult& result, std::string& stored) {
  return calculateField(compiledFormula, fieldType, width, decimals, context, result, stored) ==
         Calculated::stored;
}

}  // namespace q7
