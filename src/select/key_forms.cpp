/*
 * Converts index keys between the key buffer, index and display forms, choosing by the type in
 * KeyShape. indexFormOfKey and keyOfIndexForm go to and from the index's own key and keep any
 * inversion in it, while keyOfDisplayValue starts from a plain value and inverts it for a
 * descending index. Dates travel as day numbers, with 0 for the blank date and a minus sign for a
 * negated one.
 */
#include "select/key_forms.h"

#include <charconv>
#include <cstring>

#include "expr/dates.h"
#include "expr/number_text.h"
#include "format/value_format.h"
#include "frame/kit.h"

namespace q7 {

namespace {

std::string separatorText(const KeyShape& shape) { return std::string(1, shape.dateSeparator); }

// The shortest text that reads back to the same double.
std::string exactNumberText(double value) {
  if (value == 0) value = 0;  // no "-0"
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room.
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// Text that does not start with a number gives 0, because from_chars then leaves the value alone.
double exactNumberOf(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The date is written from the positive day number and the sign put back in front, which
// dayNumberOfForm undoes in the same way.
std::string dateForm(double dayNumber, const KeyShape& shape) {
  if (dayNumber == 0) return "";
  const bool negated = dayNumber < 0;
  std::string text = showDate(dateText(negated ? -dayNumber : dayNumber), separatorText(shape));
  return negated ? "-" + text : text;
}

// The day number of a date in the month, day, year form; 0 for an empty text.
double dayNumberOfForm(std::string_view text, int currentYear, bool& valid) {
  valid = true;
  const bool negated = !text.empty() && text.front() == '-';
  if (negated) text.remove_prefix(1);
  const ParsedDate parsed = parseDate(text, currentYear);
  if (parsed.status != 0) {
    valid = false;
    return 0;
  }
  const double day = dayNumberFromText(parsed.stored);
  return negated ? -day : day;
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

// The bytes are in the machine's own order, so number keys are compared as numbers and not as
// text.
std::string numberKey(double value) {
  std::string key(8, '\0');
  std::memcpy(key.data(), &value, 8);
  return key;
}

// A buffer shorter than 8 bytes reads as 0, which for a date is the blank date.
double numberOfKey(std::string_view keyBuffer) {
  double value = 0;
  if (keyBuffer.size() >= 8) std::memcpy(&value, keyBuffer.data(), 8);
  return value;
}

std::string indexFormOfKey(std::string_view keyBuffer, const KeyShape& shape) {
  switch (shape.type) {
    case 'N': return exactNumberText(numberOfKey(keyBuffer));
    case 'D': return dateForm(numberOfKey(keyBuffer), shape);
    default: return shape.caseSensitive ? trimRight(keyBuffer) : upperCase(trimRight(keyBuffer));
  }
}

std::string keyOfIndexForm(std::string_view indexForm, const KeyShape& shape) {
  switch (shape.type) {
    case 'N': return numberKey(exactNumberOf(indexForm));
    case 'D': {
      bool valid = true;
      // The year only fills the parameter: index forms carry four-digit years.
      return numberKey(dayNumberOfForm(indexForm, 2000, valid));
    }
    default: {
      std::string key(indexForm.substr(0, static_cast<std::size_t>(shape.length)));
      key.resize(static_cast<std::size_t>(shape.length), ' ');
      return key;
    }
  }
}

std::optional<std::string> keyOfDisplayValue(std::string_view value, const KeyShape& shape,
                                             bool descending, int currentYear) {
  switch (shape.type) {
    case 'N': {
      const double number = readDecimal(value.data(), value.size(), false);
      return numberKey(descending ? -number : number);
    }
    case 'D': {
      bool valid = true;
      // Leading blanks go first, since the minus sign is looked for in the first character only.
      const double day = dayNumberOfForm(trimLeft(value), currentYear, valid);
      if (!valid) return std::nullopt;
      return numberKey(descending ? -day : day);
    }
    default: {
      // Padded first, then inverted: a descending index holds the inverted blanks too.
      std::string key(value.substr(0, static_cast<std::size_t>(shape.length)));
      // With length 3, "A" becomes "A" and two blanks (65, 32, 32), and in a descending index 190,
      // 223, 223.
      key.resize(static_cast<std::size_t>(shape.length), ' ');
      if (descending)
        for (char& c : key) c = static_cast<char>(255 - static_cast<unsigned char>(c));
      return key;
    }
  }
}

// A number is rounded to the equation's decimals here, so unlike the index form it may not read
// back to the same value.
std::string displayFormOf(const EvalResult& value, const KeyShape& shape) {
  switch (shape.type) {
    case 'N': return roundedText(value.number, value.decimals);
    case 'D': return dateForm(value.number, shape);
    default: return value.text.substr(0, static_cast<std::size_t>(shape.length));
  }
}

int compareIndexForms(std::string_view a, std::string_view b, const KeyShape& shape) {
  switch (shape.type) {
    case 'N': return sign(exactNumberOf(a) - exactNumberOf(b));
    case 'D': {
      bool valid = true;
      return sign(dayNumberOfForm(a, 2000, valid) - dayNumberOfForm(b, 2000, valid));
    }
    default: {
      // Without case sensitivity "ab" and "AB" compare equal; a text that is the beginning of
      // another comes before it.
      const int c = shape.caseSensitive ? a.compare(b) : upperCase(a).compare(upperCase(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

}  // namespace q7
