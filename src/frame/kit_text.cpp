// The kit's text routines and the line breaker for memo text.
//
// Memo text (as the record manager hands it over): a carriage return (0Dh, usually followed by
// a line feed) ends a paragraph, 8Dh plus one byte is a soft break, ADh plus two bytes is a
// soft hyphen, and 1Ah ends the text. The soft sequences are neither shown nor counted.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/kit.h"

namespace q7 {

namespace {

bool isLowerLetter(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool isUpperLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEndMark = 0x1A;
constexpr uint8_t kSoftBreak = 0x8D;   // and one byte after it
constexpr uint8_t kSoftHyphen = 0xAD;  // and two bytes after it

// How many bytes a soft sequence starting at p takes (0 when there is none at p).
std::size_t softSequenceLength(const std::string& memo, std::size_t p) {
  const uint8_t c = static_cast<uint8_t>(memo[p]);
  if (c == kSoftBreak) return 2;
  if (c == kSoftHyphen) return 3;
  return 0;
}

}  // namespace

std::string trimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(0, end));
}

std::string trimLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && static_cast<uint8_t>(text[start]) <= 32) ++start;
  return std::string(text.substr(start));
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (isLowerLetter(static_cast<uint8_t>(c))) c = static_cast<char>(c - 32);
  }
  return result;
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (isUpperLetter(static_cast<uint8_t>(c))) c = static_cast<char>(c + 32);
  }
  return result;
}

int breakMemoLine(const std::string& memo, int position, int width, std::string& line) {
  line.assign(width > 0 ? static_cast<std::size_t>(width) : 0, ' ');
  if (position < 0 || width <= 0) return -1;
  const std::size_t size = memo.size();
  const std::size_t start = static_cast<std::size_t>(position);
  if (start >= size) return -1;

  // Scan: count shown characters until a carriage return, the end mark or a full line.
  int count = 0;
  int breakCount = -1;  // shown characters before the last blank met on a non-full line
  std::size_t p = start;
  while (p < size && count < width) {
    const uint8_t c = static_cast<uint8_t>(memo[p]);
    if (c == kCarriageReturn || c == kEndMark) break;
    if (const std::size_t skip = softSequenceLength(memo, p)) {
      p += skip;
      continue;
    }
    if (c == ' ') breakCount = count;
    ++count;
    ++p;
  }

  // A full line breaks after its last blank unless that leaves it shorter than three
  // quarters of the width; then (or without a blank) the word is cut with a hyphen. A line
  // of one cell has no room for a hyphen and keeps its one character.
  int take = count;
  bool hyphen = false;
  if (count == width) {
    const int withBlank = breakCount + 1;
    if (breakCount >= 0 && withBlank >= width - width / 4) {
      take = withBlank;
    } else if (width > 1) {
      take = width - 1;
      hyphen = true;
    }
  }

  // Copy the shown characters, skipping the soft sequences again.
  p = start;
  int copied = 0;
  while (p < size && copied < take) {
    if (const std::size_t skip = softSequenceLength(memo, p)) {
      p += skip;
      continue;
    }
    line[copied++] = memo[p++];
  }
  if (hyphen) line[width - 1] = '-';

  // The next line starts at the first character not copied; a paragraph end is passed over.
  // Soft sequences there are passed over too, so that every call moves on.
  while (p < size) {
    const std::size_t skip = softSequenceLength(memo, p);
    if (skip == 0) break;
    p += skip;
  }
  if (p >= size) return -1;
  const uint8_t next = static_cast<uint8_t>(memo[p]);
  if (next == kEndMark) return -1;
  if (next == kCarriageReturn) {
    ++p;
    if (p < size && static_cast<uint8_t>(memo[p]) == kLineFeed) ++p;
    if (p >= size) return -1;
  }
  return static_cast<int>(p);
}

}  // namespace q7
