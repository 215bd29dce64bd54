// Letter case in the code page the tables store their text in (CP437): which bytes are
// letters, which have a capital or a small letter, and the case changes that field rules and
// the case conversion run apply to stored text. The table of the code page is in
// letter_case.cpp and nowhere else.
//
// The expression language's UPPER and LOWER, and every name and key compared without case,
// change a-z and A-Z only (index keys are built on that); they do not use these routines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace q7 {

// A-Z, a-z and the accented and other letters of the code page.
bool isCodePageLetter(uint8_t c);
// The capital of a small letter where the code page has one; any other byte as it is.
uint8_t capitalOf(uint8_t c);
// The small letter of a capital; any other byte as it is.
uint8_t smallOf(uint8_t c);

enum class CaseChange {
  none,
  capitals,         // every small letter becomes its capital
  smalls,           // every capital becomes its small letter
  firstCapital,     // the first byte becomes its capital; the rest is unchanged
  wordCapitals,     // the first letter of each word becomes its capital
  smallsThenFirst,  // smalls, then firstCapital
  smallsThenWords,  // smalls, then wordCapitals
};

// The change applied in place; the text keeps its length and places. A word is a run of
// word characters: code 65 and above (every letter of the code page among them), digits and
// the apostrophe.
void changeCase(CaseChange change, char* text, std::size_t length);

}  // namespace q7
