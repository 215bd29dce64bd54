#include "format/letter_case.h"

#include <array>

namespace q7 {

namespace {

// The code page's letters above ASCII: a small letter with its capital, or with 0 when the
// code page has none (the capital of it is then the letter itself).
struct LetterPair {
  uint8_t small;
  uint8_t capital;
};
constexpr LetterPair kCp437Letters[] = {
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0x83, 0},     // â
    {0x85, 0},     // à
    {0x88, 0},     // ê
    {0x89, 0},     // ë
    {0x8A, 0},     // è
    {0x8B, 0},     // ï
    {0x8C, 0},     // î
    {0x8D, 0},     // ì
    {0x93, 0},     // ô
    {0x95, 0},     // ò
    {0x96, 0},     // û
    {0x97, 0},     // ù
    {0x98, 0},     // ÿ
    {0xA0, 0},     // á
    {0xA1, 0},     // í
    {0xA2, 0},     // ó
    {0xA3, 0},     // ú
    {0xE1, 0},     // ß
};

struct CaseTable {
  std::array<uint8_t, 256> capital{};
  std::array<uint8_t, 256> small{};
  std::array<bool, 256> letter{};
};

constexpr CaseTable makeTable() {
  CaseTable t;
  for (int c = 0; c < 256; ++c) {
    t.capital[c] = static_cast<uint8_t>(c);
    t.small[c] = static_cast<uint8_t>(c);
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    t.capital[c] = static_cast<uint8_t>(c - 32);
    t.small[c - 32] = static_cast<uint8_t>(c);
    t.letter[c] = t.letter[c - 32] = true;
  }
  for (const LetterPair& p : kCp437Letters) {
    t.letter[p.small] = true;
    if (p.capital == 0) continue;
    t.letter[p.capital] = true;
    t.capital[p.small] = p.capital;
    t.small[p.capital] = p.small;
  }
  return t;
}

constexpr CaseTable kTable = makeTable();

bool isWordCharacter(uint8_t c) { return c >= 65 || (c >= '0' && c <= '9') || c == '\''; }

void mapBytes(const std::array<uint8_t, 256>& map, char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(map[static_cast<uint8_t>(text[i])]);
}

void firstCapital(char* text, std::size_t length) {
  if (length > 0) text[0] = static_cast<char>(capitalOf(static_cast<uint8_t>(text[0])));
}

void wordCapitals(char* text, std::size_t length) {
  bool inWord = false;
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    const bool wordCharacter = isWordCharacter(c);
    if (wordCharacter && !inWord) text[i] = static_cast<char>(capitalOf(c));
    inWord = wordCharacter;
  }
}

}  // namespace

bool isCodePageLetter(uint8_t c) { return kTable.letter[c]; }
uint8_t capitalOf(uint8_t c) { return kTable.capital[c]; }
uint8_t smallOf(uint8_t c) { return kTable.small[c]; }

void changeCase(CaseChange change, char* text, std::size_t length) {
  switch (change) {
    case CaseChange::none: break;
    case CaseChange::capitals: mapBytes(kTable.capital, text, length); break;
    case CaseChange::smalls: mapBytes(kTable.small, text, length); break;
    case CaseChange::firstCapital: firstCapital(text, length); break;
    case CaseChange::wordCapitals: wordCapitals(text, length); break;
    case CaseChange::smallsThenFirst:
      mapBytes(kTable.small, text, length);
      firstCapital(text, length);
      break;
    case CaseChange::smallsThenWords:
      mapBytes(kTable.small, text, length);
      wordCapitals(text, length);
      break;
  }
}

}  // namespace q7
