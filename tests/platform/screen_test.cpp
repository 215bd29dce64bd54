/*
 * Checks the text screen's encodings and its dump: colour pairs packed into an attribute byte,
 * code page 437 characters turned into Unicode and back, and a whole screen written out as UTF-8
 * lines.
 */
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace q7 {

TEST(Screen, AttributeOfPairs) {
  EXPECT_EQ(attributeOf(7, 0), 0x07);
  EXPECT_EQ(attributeOf(15, 1), 0x1F);
  // Adding 16 to the foreground sets the blink bit, 0x80; the background 7 goes to bits 4 to 6 and
  // the 4 stays in the low bits.
  EXPECT_EQ(attributeOf(16 + 4, 7), 0x80 | 0x70 | 0x04);  // blinking red on white
  EXPECT_EQ(attributeOf(0, 15), 0x70);                    // background keeps three bits
}

}  // namespace q7

namespace q7 {

TEST(Screen, Cp437Glyphs) {
  struct Case {
    uint8_t ch;
    char32_t cp;
  } cases[] = {
      {0, U' '},    {1, U'☺'},         {16, U'►'},   {17, U'◄'},   {24, U'↑'},   {25, U'↓'},
      {26, U'→'},   {27, U'←'},        {'A', U'A'},  {127, U'⌂'},  {0x82, U'é'}, {0x9B, U'¢'},
      {0xB0, U'░'}, {0xB3, U'│'},      {0xBA, U'║'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'},
      {0xBB, U'╗'}, {0xC8, U'╚'},      {0xBC, U'╝'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'},
      {0xD9, U'┘'}, {0xDB, U'█'},      {0xDD, U'▌'}, {0xDF, U'▀'}, {0xE1, U'ß'}, {0xF8, U'°'},
      {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.ch), c.cp) << int(c.ch);
    // Code 0 shows as a blank, as code 32 does, so the way back is not expected to give 0.
    if (c.ch != 0) {
      EXPECT_EQ(unicodeToCp437(c.cp), c.ch) << int(c.ch);
    }
  }
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

TEST(Screen, DumpIs25RowsOf80ThenARule) {
  ScreenBuffer screen;
  screen.clear();
  screen.at(1, 1).ch = 0xC9;
  screen.at(1, 80).ch = 0xBB;
  screen.at(25, 1).ch = 'Z';
  // A cell holding 0 must be dumped as a space, so row 13 is expected blank.
  screen.at(13, 40).ch = 0;
  std::string dump = screenDump(screen);
  std::string expected = "╔" + std::string(78, ' ') + "╗\n";
  for (int row = 2; row <= 24; ++row) expected += std::string(80, ' ') + "\n";
  expected += "Z" + std::string(79, ' ') + "\n" + std::string(80, '-') + "\n";
  EXPECT_EQ(dump, expected);
}

}  // namespace q7
