#include "forms/form_codes.h"

#include <cstring>

#include "output/code_list.h"
#include "output/system_codes.h"

namespace q7 {

namespace {

constexpr std::size_t kRowWidth = 80;

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The row and, beside it, which of its bytes are driver codes put in: those are never read
// as the "!" of a code.
struct MarkedRow {
  std::string& text;
  std::string inserted;  // '1' for a byte of inserted codes, '0' otherwise

  void erase(std::size_t at, std::size_t count) {
    text.erase(at, count);
    inserted.erase(at, count);
  }
  void insert(std::size_t at, const std::string& value, char mark) {
    text.insert(at, value);
    inserted.insert(at, value.size(), mark);
  }
  // Writes value over the row from at on, lengthening the row where it runs past the end.
  void overwrite(std::size_t at, const std::string& value) {
    if (at + value.size() > text.size()) {
      text.resize(at + value.size(), ' ');
      inserted.resize(text.size(), '0');
    }
    text.replace(at, value.size(), value);
    inserted.replace(at, value.size(), value.size(), '0');
  }
  // The next code of the letter at or after from; npos when there is none.
  std::size_t find(char letter, std::size_t from) const {
    for (std::size_t at = text.find('!', from); at != std::string::npos;
         at = text.find('!', at + 1))
      if (at + 1 < text.size() && inserted[at] == '0' && capital(text[at + 1]) == letter) return at;
    return std::string::npos;
  }
};

// A date, page or time code: its value is written over its blanked run, or, for a code in
// small letters that inserts, put in place of the removed run.
template <typename ValueOf>
void replaceRunCodes(MarkedRow& row, char letter, bool smallInserts, ValueOf valueOf) {
  for (std::size_t at = row.find(letter, 0); at != std::string::npos;) {
    const std::size_t end = systemCodeRunEnd(row.text, at);
    const std::string value = valueOf(row.text[end - 1]);
    if (smallInserts && !isCapital(row.text[at + 1])) {
      row.erase(at, end - at);
      row.insert(at, value, '0');
    } else {
      row.overwrite(at, std::string(end - at, ' '));
      row.overwrite(at, value);
    }
    at = row.find(letter, at + value.size());
  }
}

void replaceAttributeCodes(MarkedRow& row, char letter, const FormCodeValues& v) {
  const std::string codes =
      v.toScreen ? std::string() : decodeCodeList(printerCodesFor(*v.driver, letter));
  for (std::size_t at = row.find(letter, 0); at != std::string::npos;) {
    std::size_t put = at;
    std::size_t next = at;
    if (isCapital(row.text[at + 1])) {
      row.overwrite(at, "  ");
      if (letter == 'B' || letter == 'I' || letter == 'U') put = at + 2;
      next = at + 2;
    } else {
      row.erase(at, 2);
    }
    row.insert(put, codes, '1');
    next += codes.size();
    at = row.find(letter, next);
  }
}

}  // namespace

void expandFormCodes(std::string& row, const FormCodeValues& v) {
  if (row.size() > kRowWidth) row.resize(kRowWidth);
  if (std::memchr(row.data(), '!', row.size()) == nullptr) return;
  row.append(kRowWidth, ' ');
  MarkedRow marked{row, std::string(row.size(), '0')};
  replaceRunCodes(marked, 'D', false,
                  [&](char last) { return systemDateText(*v.start, last, *v.tables); });
  replaceRunCodes(marked, 'P', true, [&](char) { return systemPageText(v.pageNumber); });
  replaceRunCodes(marked, 'T', true, [&](char last) { return systemTimeText(*v.start, last); });
  for (char letter : {'N', 'B', 'I', 'U', 'O'}) replaceAttributeCodes(marked, letter, v);
}

}  // namespace q7
