/*
 * Turns stored dates and numbers into printed text, typed dates into stored text and amounts into
 * words. The date routines cut the stored text by position: year at 0, month at 4, day at 6. The
 * number routines round first and lay out afterwards, so width and separators apply to the rounded
 * digits. Words, separators and currency texts come from the FormatTables passed in, filled from
 * the hand-over block or with the English defaults.
 */
#include "format/value_format.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/handover.h"
#include "expr/number_text.h"

namespace q7 {

namespace {

// n (not negative) with leading zeros to the width.
std::string padded(int n, std::size_t width) {
  std::string digits = std::to_string(n);
  // A longer number is not cut, so a caller that needs an exact width must limit n first, as
  // parseDate does with the year.
  return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

// An empty text counts as blank too.
bool allBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// A part of a stored date, read as a number (0 where it holds no digits).
int partOf(std::string_view stored, std::size_t from, std::size_t length) {
  int value = 0;
  // Characters other than digits are skipped, so " 7" and "7 " both give 7.
  for (std::size_t i = from; i < from + length && i < stored.size(); ++i)
    if (stored[i] >= '0' && stored[i] <= '9') value = value * 10 + (stored[i] - '0');
  return value;
}

std::string_view part(std::string_view stored, std::size_t from, std::size_t length) {
  // substr throws when it starts past the end; the test makes a stored date that is too short give
  // empty parts instead.
  return from < stored.size() ? stored.substr(from, length) : std::string_view();
}

std::string monthName(const FormatTables& tables, std::string_view stored) {
  int m = partOf(stored, 4, 2);
  // The month number is the index itself, as entry 0 is unused. A month outside 1 to 12 gives an
  // empty name.
  return m >= 1 && m <= 12 ? tables.monthNames[m] : std::string();
}

std::string justified(const std::string& text, int width) {
  if (width < 0) width = 0;
  // A text that is too wide becomes stars rather than losing digits, which would show a different
  // number.
  if (static_cast<int>(text.size()) > width)
    return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The sign ("-" for a negative amount that is not 0 at d decimals), the whole digits and the
// decimal digits of a number rounded at d decimals, halves away from zero.
struct RoundedParts {
  std::string sign;
  std::string whole;
  std::string decimals;
};

// For example, -2.25 at 1 decimal gives sign "-", whole "2" and decimals "3".
RoundedParts roundedParts(double value, int d) {
  if (d < 0) d = 0;
  std::string text = roundedText(value, d);
  RoundedParts parts;
  if (!text.empty() && text[0] == '-') {
    parts.sign = "-";
    text.erase(0, 1);
  }
  std::size_t point = text.find('.');
  parts.whole = text.substr(0, point);
  if (point != std::string::npos) parts.decimals = text.substr(point + 1);
  return parts;
}

std::string withThousands(const std::string& digits, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: "1234567" gets one before
    // the 2 and one before the 5. The digits must come without a sign, or "-123" would become
    // "-,123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Words for a group of 1 to 999.
void spellGroup(int n, const FormatTables& t, std::vector<std::string>& words) {
  if (n >= 100) {
    words.push_back(t.numberWords[n / 100]);
    words.push_back(t.scaleWords[0]);
    n %= 100;
  }
  if (n >= 20) {
    // tensWords starts at twenty, hence the 2 taken off: 342 gives "three", "hundred", then entry
    // 4 - 2 = 2, "forty", and last "two". A rest below 20 skips this step and has its own word in
    // numberWords.
    words.push_back(t.tensWords[n / 10 - 2]);
    n %= 10;
  }
  if (n > 0) words.push_back(t.numberWords[n]);
}

}  // namespace

std::array<std::string, 20> defaultNumberWords() {
  return {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
          "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
          "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
}

std::array<std::string, 8> defaultTensWords() {
  return {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
}

std::array<std::string, 4> defaultScaleWords() {
  return {"hundred", "thousand", "million", "billion"};
}

std::string defaultCurrencyWord() { return "Dollars"; }

FormatTables defaultFormatTables() {
  FormatTables t;
  t.monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                  "July", "August",  "September", "October", "November", "December"};
  t.currencyWord = defaultCurrencyWord();
  t.numberWords = defaultNumberWords();
  t.tensWords = defaultTensWords();
  t.scaleWords = defaultScaleWords();
  return t;
}

// The block's month names and date separator are left as they are.
void setDefaultFormatTables(HandoverBlock& block) {
  block.europeanFormat = 0;
  block.currencySymbol.assign(1, '$');
  block.currencyWord = defaultCurrencyWord();
  block.numberWords = defaultNumberWords();
  block.tensWords = defaultTensWords();
  block.scaleWords = defaultScaleWords();
}

FormatTables formatTablesFromHandover(const HandoverBlock& block) {
  FormatTables t;
  t.monthNames = block.monthNames;
  t.dateSeparator = block.dateSeparator;
  t.europeanFormat = block.europeanFormat != 0;
  t.currencySymbol = block.currencySymbol;
  t.currencyWord = block.currencyWord;
  t.numberWords = block.numberWords;
  t.tensWords = block.tensWords;
  t.scaleWords = block.scaleWords;
  return t;
}

std::string showDate(std::string_view stored, std::string_view separator) {
  if (allBlank(stored)) return std::string(10, ' ');
  std::string out;
  out += part(stored, 4, 2);
  out += separator;
  out += part(stored, 6, 2);
  out += separator;
  out += part(stored, 0, 4);
  return out;
}

std::string_view ordinalEnding(int day) {
  // 11, 12 and 13 take "th" in spite of their last digit, as do 111 to 113; 21 goes on to the
  // switch and gets "st".
  if (day % 100 >= 11 && day % 100 <= 13) return "th";
  switch (day % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string formatDate(std::string_view stored, int format, const FormatTables& tables) {
  if (allBlank(stored)) return std::string(8, ' ');
  const std::string& sep = tables.dateSeparator;
  std::string mm(part(stored, 4, 2)), dd(part(stored, 6, 2)), yyyy(part(stored, 0, 4));
  std::string yy(part(stored, 2, 2));
  // The day as a number loses its leading zero for the forms with a month name: "04" becomes "4".
  std::string day = std::to_string(partOf(stored, 6, 2));
  std::string month = monthName(tables, stored);
  switch (format) {
    case 2: return dd + sep + mm + sep + yyyy;
    case 3: return day + " " + month + " " + yyyy;
    case 4: return month + " " + day + ", " + yyyy;
    case 5: return mm + sep + yy;
    case 6: return mm + sep + dd + sep + yy;
    case 7: return dd + sep + mm + sep + yy;
    case 8:
      return month + " " + day + std::string(ordinalEnding(partOf(stored, 6, 2))) + ", " + yyyy;
    case 9: return dd + sep + month.substr(0, 3) + sep + yyyy;
    default: return mm + sep + dd + sep + yyyy;
  }
}

ParsedDate parseDate(std::string_view typed, int currentYear) {
  ParsedDate result{std::string(8, ' '), 0};
  std::string text;
  // Blanks are dropped before the parts are read, so a blank does not separate them.
  for (char c : typed)
    if (c != ' ') text += c;
  if (text.empty()) return result;
  std::size_t p = 0;
  // Reads at most limit digits from p on, then with skip steps over one character, whatever it is.
  // "7/4/86" gives 7, 4 and 86, stored as "19860704".
  auto field = [&](int limit, bool skip) {
    int value = 0;
    for (int d = 0; d < limit && p < text.size() && text[p] >= '0' && text[p] <= '9'; ++d)
      value = value * 10 + (text[p++] - '0');
    if (skip && p < text.size()) ++p;
    return value;
  };
  int month = field(2, true);
  int day = field(2, true);
  int year = field(4, false);
  // A month or day that is missing or 0 becomes 1, so "0/0/86" is stored as "19860101".
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  if (month > 12 || day > 31 || (month == 2 && day > 29)) {
    // The stored text is still the eight blanks set at the start.
    result.status = 2;
    return result;
  }
  // 0 has to be tested before the years below 100, or a missing year would become 1900.
  if (year == 0)
    year = currentYear;
  else if (year < 100)
    year += 1900;
  // The remainder keeps the year to four digits, and so the stored text to eight characters, even
  // for a larger currentYear.
  result.stored = padded(year % 10000, 4) + padded(month, 2) + padded(day, 2);
  return result;
}

// The digits are filled in even when text is all stars, so a caller can still lay out the number
// itself.
NumberPicture numberPicture(double value, int decimals, int width) {
  RoundedParts parts = roundedParts(value, decimals);
  NumberPicture picture;
  picture.wholeDigits = parts.whole;
  if (decimals > 0) picture.decimalPart = "." + parts.decimals;
  picture.text = numberFieldText(value, decimals, width);
  return picture;
}

// The rounded text is the sign, the whole digits and (decimals > 0) the point and the
// decimals, just as numberPicture puts them together.
std::string numberFieldText(double value, int decimals, int width) {
  char text[kRoundedCapacity];
  const std::size_t length = writeRounded(value, decimals < 0 ? 0 : decimals, text);
  const std::size_t room = width < 0 ? 0 : static_cast<std::size_t>(width);
  // This has to come before the copy: room - length is unsigned and would wrap round for a text
  // longer than the room.
  if (length > room) return std::string(room, '*');
  std::string out(room, ' ');
  std::memcpy(out.data() + (room - length), text, length);
  return out;
}

std::string numberWithSeparators(double value, int decimals, int width, NumberStyle style,
                                 const FormatTables& tables) {
  RoundedParts parts = roundedParts(value, decimals);
  std::string point = tables.europeanFormat ? "," : ".";
  std::string thousands = tables.europeanFormat ? "." : ",";
  std::string whole =
      style == NumberStyle::plain ? parts.whole : withThousands(parts.whole, thousands);
  std::string text = parts.sign + whole;
  if (decimals > 0) text += point + parts.decimals;
  // The symbol goes before the sign: -1234.5 as money with 2 decimals is "$-1,234.50", or
  // "$-1.234,50" in European format.
  if (style == NumberStyle::money) text = tables.currencySymbol + text;
  return justified(text, width);
}

std::string amountInWords(double value, bool money, const FormatTables& tables) {
  std::string sign = value < 0 ? "-" : "";
  double amount = std::fabs(value);
  double whole = std::floor(amount);
  // Cents are rounded to the nearest, which can give 100: 1.999 has 99.9 cents, rounded to 100,
  // and the next step makes that 2 and 00/100.
  int cents = static_cast<int>(std::floor((amount - whole) * 100 + 0.5));
  if (cents >= 100) {  // .995 and more round up into the whole part
    whole += 1;
    cents -= 100;
  }
  // The four groups below hold twelve digits. The test follows the carry from the cents, which can
  // itself push the amount over the limit.
  if (whole > 999999999999.0) return " *****";
  std::vector<std::string> words;
  // Zero needs its own branch, since the loop below skips empty groups and would give no word.
  if (whole == 0) {
    words.push_back(tables.numberWords[0]);
  } else {
    long long rest = static_cast<long long>(whole);
    int groups[4] = {};
    // Groups run from the lowest up: 1234567 gives 567, 234, 1 and 0.
    for (int g = 0; g < 4; ++g, rest /= 1000) groups[g] = static_cast<int>(rest % 1000);
    for (int g = 3; g >= 0; --g) {
      // An empty group drops its scale word too: 1000005 is "one million five", without
      // "thousand".
      if (groups[g] == 0) continue;
      spellGroup(groups[g], tables, words);
      // g indexes scaleWords directly: 1 is thousand, 2 million, 3 billion. Entry 0, hundred, is
      // used inside a group by spellGroup.
      if (g > 0) words.push_back(tables.scaleWords[g]);
    }
  }
  std::string text;
  for (const std::string& w : words) {
    // A word left empty in the tables is passed over, so it leaves no double blank.
    if (w.empty()) continue;
    if (!text.empty()) text += ' ';
    text += w;
  }
  // Done before the sign goes in front, while the first character is still that of the first word.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  text = sign + text + " and " + padded(cents, 2) + "/100";
  if (money) text += " " + tables.currencyWord;
  return text;
}

}  // namespace q7
