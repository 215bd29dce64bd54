#include "letters/field_options.h"

#include <algorithm>

#include "format/letter_case.h"

namespace q7 {

namespace {

constexpr int kDefaultOptionWidth = 20;
// Wider than any money text (a double has at most 309 whole digits), which is then taken
// without its leading blanks.
constexpr int kNaturalWidth = 512;

char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The code page's letters, accented ones included (one table for the whole suite).
bool isLetter(char c) { return isCodePageLetter(static_cast<uint8_t>(c)); }

// Letters, digits and . , : - / belong to a word, and so does an apostrophe between two
// letters (O'Brien).
bool isWordCharacter(std::string_view value, std::size_t i) {
  const char c = value[i];
  if (c == '\'')
    return i > 0 && i + 1 < value.size() && isLetter(value[i - 1]) && isLetter(value[i + 1]);
  return isLetter(c) || isDigit(c) || c == '.' || c == ',' || c == ':' || c == '-' || c == '/';
}

std::string trimmedRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string trimmedLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

bool allBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Reads the digits at options[i] on as a number (capped, so a long run cannot overflow).
long readNumber(std::string_view options, std::size_t& i) {
  long n = 0;
  while (i < options.size() && isDigit(options[i]))
    n = std::min(n * 10 + (options[i++] - '0'), 99'999L);
  return n;
}

}  // namespace

std::string wordOf(std::string_view value, long n) {
  std::size_t start = 0;
  std::size_t end = 1;
  // The first word starts at the first character, whatever it is.
  while (end < value.size() && isWordCharacter(value, end)) ++end;
  if (value.empty()) return {};
  for (long k = 2; k <= n; ++k) {
    start = end;
    while (start < value.size() && !isWordCharacter(value, start)) ++start;
    if (start >= value.size()) return {};
    end = start;
    while (end < value.size() && isWordCharacter(value, end)) ++end;
  }
  return std::string(value.substr(start, end - start));
}

std::string justified(std::string_view text, int width, char how) {
  std::string value = trimmedLeft(trimmedRight(text));
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (value.size() >= w) return value;
  const std::size_t free = w - value.size();
  switch (how) {
    case 'R': return std::string(free, ' ') + value;
    case 'C': {
      const std::size_t left = (free + 1) / 2;
      return std::string(left, ' ') + value + std::string(free - left, ' ');
    }
    default: return value + std::string(free, ' ');
  }
}

OptionsResult applyOptions(MergeValue value, std::string_view options, const FormatTables& tables) {
  char justify = 0;
  bool money = false;
  bool words = false;
  bool widthGiven = false;
  for (std::size_t i = 0; i < options.size();) {
    const char c = capital(options[i]);
    if (isDigit(c)) {
      const long n = readNumber(options, i);
      if (value.type == 'C') value.text = wordOf(value.text, n);
      continue;
    }
    ++i;
    switch (c) {
      case '*': value.text = trimmedRight(value.text); break;
      case '-':
        value.text = trimmedRight(value.text);
        if (value.text.empty()) return {{}, true};
        break;
      case ':': {
        const long w = readNumber(options, i);
        value.width = w == 0 ? kDefaultOptionWidth : static_cast<int>(w);
        widthGiven = true;
        if (i < options.size() && options[i] == '.') {
          ++i;
          const long d = readNumber(options, i);
          if (value.type == 'N')
            value.text = trimmedLeft(numberPicture(value.number, static_cast<int>(d), 60).text);
        }
        break;
      }
      case '$': money = true; break;
      case 'X': words = true; break;
      case 'L':
      case 'C':
      case 'R': justify = c; break;
      default: break;  // "." and anything else
    }
  }
  if (value.type == 'N') {
    if (words) {
      value.text = amountInWords(value.number, money, tables);
    } else if (money) {
      // An equation's number has no width of its own: it gets the width its money text needs.
      const bool natural = value.fromEquation && !widthGiven;
      value.text = numberWithSeparators(value.number, 2, natural ? kNaturalWidth : value.width,
                                        NumberStyle::money, tables);
      if (natural) value.text = trimmedLeft(value.text);
    } else if (!justify) {
      value.text = trimmedLeft(value.text);
    } else if (trimmedLeft(trimmedRight(value.text)).size() >
               static_cast<std::size_t>(value.width)) {
      // A number that does not fit its width is stars, as in a number picture.
      return {std::string(static_cast<std::size_t>(std::max(value.width, 0)), '*'), false};
    }
  } else if (value.type == 'D' && words) {
    value.text =
        allBlank(value.storedDate) ? std::string() : formatDate(value.storedDate, 8, tables);
  }
  if (justify) return {justified(value.text, value.width, justify), false};
  return {trimmedRight(value.text), false};
}

}  // namespace q7
