#include "output/system_codes.h"

#include <cstring>

namespace q7 {

namespace {

constexpr char kShiftOut = 14;

char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Skips anything that is not a digit, so " 9" gives 9 and an empty string gives 0.
int twoDigitNumber(const std::string& digits) {
  int n = 0;
  for (char c : digits)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

std::string twoDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// Replaces every code of one letter, leftmost first; the search goes on after each value so
// that a value is never read as a code itself.
template <typename Value>
void replaceCodes(std::string& text, char letter, Value value) {
  std::size_t at = 0;
  while ((at = text.find('!', at)) != std::string::npos) {
    if (at + 1 < text.size() && text[at + 1] == '!') {
      at += 2;  // "!!" stands for one "!"
      continue;
    }
    if (at + 1 >= text.size() || capital(text[at + 1]) != letter) {
      ++at;
      continue;
    }
    const auto [length, inserted] = value(at);
    text.replace(at, length, inserted);
    at += inserted.size();
  }
}

}  // namespace

std::size_t systemCodeRunEnd(std::string_view text, std::size_t bang) {
  for (std::size_t i = bang + 1; i < text.size(); ++i)
    if (text[i] == ' ' || text[i] == kShiftOut) return i;
  return text.size();
}

std::string systemDateText(const StartTime& start, char selector, const FormatTables& tables) {
  const int form = selector >= '1' && selector <= '9' ? selector - '0' : 1;
  return formatDate(start.today, form, tables);
}

std::string systemPageText(int pageNumber) { return " " + std::to_string(pageNumber); }

std::string systemTimeText(const StartTime& start, char selector) {
  const int hour = twoDigitNumber(start.hour);
  const std::string minutes = ":" + start.minute;
  if (selector == '2') return twoDigits(hour) + minutes;
  // Hour 13 becomes "01" and 12 stays "12", both pm; hour 0 is not turned into 12 and gives "00"
  // with am.
  return twoDigits(hour > 12 ? hour - 12 : hour) + minutes + (hour >= 12 ? " pm" : " am");
}

const std::string& printerCodesFor(const PrinterDriver& driver, char letter) {
  static const std::string none;
  switch (capital(letter)) {
    case 'N': return driver.nCodes;
    case 'B': return driver.bCodes;
    case 'I': return driver.iCodes;
    case 'U': return driver.uCodes;
    case 'O': return driver.oCodes;
    default: return none;
  }
}

void expandSystemCodes(std::string& text, const SystemCodeValues& values) {
  if (std::memchr(text.data(), '!', text.size()) == nullptr) return;
  struct Replacement {
    std::size_t length;
    std::string text;
  };
  // D, P and T replace their whole run; the run's last character picks the form.
  const auto run = [&](std::size_t at, auto valueOf) {
    const std::size_t end = systemCodeRunEnd(text, at);
    return Replacement{end - at, valueOf(text[end - 1])};
  };
  replaceCodes(text, 'D', [&](std::size_t at) {
    return run(at, [&](char last) { return systemDateText(*values.start, last, *values.tables); });
  });
  replaceCodes(text, 'P', [&](std::size_t at) {
    return run(at, [&](char) { return systemPageText(values.pageNumber); });
  });
  replaceCodes(text, 'T', [&](std::size_t at) {
    return run(at, [&](char last) { return systemTimeText(*values.start, last); });
  });
  for (char letter : {'N', 'B', 'I', 'U', 'O'}) {
    replaceCodes(text, letter, [&](std::size_t) {
      if (values.toScreen) return Replacement{2, {}};
      return Replacement{2, "<@ " + printerCodesFor(*values.driver, letter) + " >"};
    });
  }
  for (std::size_t at = 0; (at = text.find("!!", at)) != std::string::npos; ++at) text.erase(at, 1);
}

void appendLiteral(std::string& text, std::string_view value) {
  // A lone "!" of the letter just before the value would pair with the value's first "!",
  // or make a code with its first letter: it is doubled too, as it is no code either.
  const std::size_t lastOther = text.find_last_not_of('!');
  const std::size_t bangs = text.size() - (lastOther == std::string::npos ? 0 : lastOther + 1);
  if (bangs % 2 == 1 && !value.empty()) text += '!';
  for (std::size_t at; (at = value.find('!')) != std::string_view::npos;
       value.remove_prefix(at + 1)) {
    text.append(value.substr(0, at + 1));
    text += '!';
  }
  text.append(value);
}

}  // namespace q7
