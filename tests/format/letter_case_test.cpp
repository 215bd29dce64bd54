// Case changes over stored text: ASCII and the code page's accented letters, the word rule.
#include <gtest/gtest.h>

#include <string>

#include "format/letter_case.h"

namespace q7 {
namespace {

std::string changed(CaseChange change, std::string text) {
  changeCase(change, text.data(), text.size());
  return text;
}

TEST(LetterCase, AccentedLettersHaveTheirCodePageCapitals) {
  // ç ü é ä å æ ö ñ and their capitals, then letters without a capital: â à ß.
  const std::string smalls = "\x87\x81\x82\x84\x86\x91\x94\xA4";
  const std::string capitals = "\x80\x9A\x90\x8E\x8F\x92\x99\xA5";
  EXPECT_EQ(changed(CaseChange::capitals, smalls + "\x83\x85\xE1 az"),
            capitals + "\x83\x85\xE1 AZ");
  EXPECT_EQ(changed(CaseChange::smalls, capitals + "\x83\x85\xE1 AZ"), smalls + "\x83\x85\xE1 az");
  // Every pair goes both ways; a byte that is no letter has no other case.
  for (unsigned c = 0; c < 256; ++c) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (capitalOf(byte) != byte) {
      EXPECT_EQ(smallOf(capitalOf(byte)), byte) << c;
    }
    if (smallOf(byte) != byte) {
      EXPECT_EQ(capitalOf(smallOf(byte)), byte) << c;
    }
    if (!isCodePageLetter(byte)) {
      EXPECT_TRUE(capitalOf(byte) == byte && smallOf(byte) == byte) << c;
    }
  }
  // Box drawing, shading and Greek-looking symbols are not letters and never change.
  EXPECT_EQ(changed(CaseChange::smalls, "\xB0\xC4\xE4\xE5\xE9"), "\xB0\xC4\xE4\xE5\xE9");
  EXPECT_EQ(changed(CaseChange::capitals, "\xB0\xC4\xE4\xE5\xE9"), "\xB0\xC4\xE4\xE5\xE9");
}

TEST(LetterCase, WordCapitals) {
  const std::pair<std::string, std::string> cases[] = {
      {"john smith", "John Smith"},
      {"o'neil", "O'neil"},          // the letter after an apostrophe stays small
      {"1st street", "1st Street"},  // a word that starts with a digit is left alone
      {"jean-paul", "Jean-Paul"},    // a hyphen ends a word
      {"mcDONALD", "McDONALD"},      // the rest of each word is unchanged
      {"  two  blanks ", "  Two  Blanks "},
      {"a.b,c;d", "A.B,C;D"},
      {"x_y [z]", "X_y [z]"},  // _ and [ are word characters (code 65 and above)
      {"jos\x82 m\x81ller", "Jos\x82 M\x81ller"},  // josé müller: accents stay inside words
      {"\x82lise \x81"
       "ber",
       "\x90lise \x9A"
       "ber"},                 // élise über: an accented first letter
      {"\x85 la", "\x85 La"},  // à has no capital: it stays, and is a word of its own
      {"", ""},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(changed(CaseChange::wordCapitals, text), expected) << text;
  EXPECT_EQ(changed(CaseChange::smallsThenWords, "JOS\x90 M\x9ALLER"), "Jos\x82 M\x81ller");
  EXPECT_EQ(changed(CaseChange::smallsThenFirst, "\x90LISE"), "\x90lise");
  EXPECT_EQ(changed(CaseChange::firstCapital,
                    "\x87"
                    "a va"),
            "\x80"
            "a va");
}

}  // namespace
}  // namespace q7
