/*
 * Turns the text of record fields into index keys. fieldKeyBuilder looks the field up with
 * keyField and returns a function that cuts the field out of a record image. Numbers pass through
 * fieldNumber and dates through dayNumber, and both end as 8-byte keys from numericKey, while text
 * is copied and fitted to the key length.
 */
#include "engine/field_keys.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>

namespace q7::engine {

// Shifting the bits out makes the byte order independent of the machine: 1.0 (3FF0000000000000h)
// becomes six zero bytes, then F0h and 3Fh.
std::string numericKey(double value) {
  auto bits = std::bit_cast<uint64_t>(value);
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return key;
}

double numericKeyValue(const char* key) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(key[i]);
  return std::bit_cast<double>(bits);
}

int64_t dayNumber(std::string_view d) {
  if (d.size() < 8) return 0;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (d[static_cast<std::size_t>(i)] < '0' || d[static_cast<std::size_t>(i)] > '9') return 0;
    v[i] = d[static_cast<std::size_t>(i)] - '0';
  }
  int64_t year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int64_t month = v[4] * 10 + v[5];
  int64_t day = v[6] * 10 + v[7];
  // February is allowed 29 days here; the leap year test below turns away 29 February in other
  // years.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return 0;
  // Counts the year from March, so that the leap day falls at its end: a is 1 for January and
  // February only, and m runs from 0 (March) to 11 (February). For 20000101, a is 1, y is 6799 and
  // m is 10, which gives day 2451545.
  int64_t a = (14 - month) / 12;
  int64_t y = year + 4800 - a;
  int64_t m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

double fieldNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  // from_chars does not accept a leading plus sign or blanks, so both are removed first.
  if (b < e && text[b] == '+') ++b;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  // The number must use up the whole text: "12A" gives 0, not 12.
  if (ec != std::errc() || end != text.data() + e) return 0;
  return value;
}

// Blanks are dropped and letters raised in the expression only; the field names are compared as
// they are.
const FieldInfo* keyField(const std::vector<FieldInfo>& fields, const std::string& expression) {
  std::string name;
  for (char c : expression)
    if (c != ' ') name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const FieldInfo& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

KeyBuilder fieldKeyBuilder(const std::vector<FieldInfo>& fields, const std::string& expression,
                           bool numeric, int keyLength) {
  const FieldInfo* found = keyField(fields, expression);
  if (!found) return {};
  // The builder keeps its own copy of the field, so it may outlive the fields list.
  FieldInfo f = *found;
  if (numeric && (f.type == 'N' || f.type == 'D')) {
    return [f](const char* image, std::string& key) {
      std::string_view text(image + f.offset, static_cast<std::size_t>(f.width));
      double value = f.type == 'N' ? fieldNumber(text) : static_cast<double>(dayNumber(text));
      key = numericKey(value);
      return true;
    };
  }
  if (!numeric && (f.type == 'C' || f.type == 'L')) {
    return [f, keyLength](const char* image, std::string& key) {
      // A field wider than the key is cut, a narrower one padded with blanks: "SMITH" for a key of
      // 8 gets three blanks.
      key.assign(image + f.offset, static_cast<std::size_t>(std::min(f.width, keyLength)));
      key.resize(static_cast<std::size_t>(keyLength), ' ');
      return true;
    };
  }
  return {};
}

}  // namespace q7::engine
