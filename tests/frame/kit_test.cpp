/*
 * Calls the screen kit's functions on a test module and reads back the cells, colours, cursor,
 * keys and sounds they leave. The kit keeps its current place and colour in m.kit, so the order of
 * calls within a test matters. Screen rows and columns count from 1 but string offsets from 0, so
 * column 5 is offset 4. Keys are queued before the call that reads them, because a prompt that
 * finds none throws KeyScriptExhausted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::attrOf;
using test::TestModule;

TEST(Kit, WritersAdvanceAndColour) {
  TestModule t;
  Module& m = t.m;
  setPosition(m, 3, 5);
  useValue(m);
  writeText(m, "ab");
  writeError(m, "cd");  // side by side, in its own pair
  EXPECT_EQ(t.row(3).substr(4, 4), "abcd");
  // Both writers advance the place: 5 + 2 + 2.
  EXPECT_EQ(m.kit.column, 9);
  EXPECT_EQ(t.attr(3, 5), attrOf(m.block.palette.value));
  EXPECT_EQ(t.attr(3, 7), attrOf(m.block.palette.error));
  EXPECT_EQ(m.kit.colour, m.block.palette.error);  // the role stays set

  // Recolouring and clearing keep the place.
  setPosition(m, 3, 5);
  useHighlight(m);
  // Three cells from column 5 are columns 5 to 7, so column 7 loses the error pair and column 8
  // keeps it.
  setAttributes(m, 3);
  EXPECT_EQ(t.row(3).substr(4, 4), "abcd");
  EXPECT_EQ(t.attr(3, 7), attrOf(m.block.palette.highlight));
  EXPECT_EQ(t.attr(3, 8), attrOf(m.block.palette.error));
  useNormal(m);
  // Blanks columns 5 and 6 without advancing, unlike the writers.
  clearCells(m, 2);
  EXPECT_EQ(t.row(3).substr(4, 4), "  cd");
  EXPECT_EQ(m.kit.column, 5);

  // A text running past column 80 goes on in the next row; past the screen it is dropped.
  writeTextAt(m, 4, 79, "xyz");
  EXPECT_EQ(t.row(4).substr(78), "xy");
  EXPECT_EQ(t.row(5)[0], 'z');
  // Row 25 is the last, so "345" has no next row to go to.
  writeTextAt(m, 25, 79, "12345");
  EXPECT_EQ(t.row(25).substr(78), "12");
}

TEST(Kit, HotLetters) {
  TestModule t;
  Module& m = t.m;
  const uint8_t normal = attrOf(m.block.palette.normal);
  const uint8_t hot = attrOf(m.block.palette.keyText);
  setPosition(m, 6, 1);
  writeHotText(m, "3 - Print Labels");
  std::vector<uint8_t> attrs;
  for (int c = 1; c <= 16; ++c) attrs.push_back(t.attr(6, c));
  std::vector<uint8_t> expected(16, normal);
  expected[4] = hot;  // the P, not the digit, not the L
  EXPECT_EQ(attrs, expected);

  // recolourHot over cells already on screen: the bar's colour goes, the first capital is hot.
  setPosition(m, 6, 1);
  useHighlight(m);
  setAttributes(m, 16);
  // All 16 cells are in the highlight pair here, so matching the same expected list shows that the
  // normal cells are recoloured too, not just the hot one. It starts at column 1, where
  // setAttributes left the place.
  recolourHot(m, 16);
  attrs.clear();
  for (int c = 1; c <= 16; ++c) attrs.push_back(t.attr(6, c));
  EXPECT_EQ(attrs, expected);
}

TEST(Kit, SaveAndRestoreRow) {
  TestModule t;
  Module& m = t.m;
  writeTextAt(m, 24, 1, "message");
  const std::string saved = saveRow(m, 24);
  // 80 cells of two bytes, the character and then its attribute.
  ASSERT_EQ(saved.size(), 160u);
  EXPECT_EQ(saved.substr(0, 2), std::string("m") + static_cast<char>(attrOf(m.kit.colour)));
  setPosition(m, 24, 1);
  // Clearing in another pair changes both bytes of the cells, so the restore has to bring back
  // text and colour.
  useError(m);
  clearLine(m);
  restoreRow(m, 24, saved);
  EXPECT_EQ(saveRow(m, 24), saved);
}

TEST(Kit, FrameOfTheScreen) {
  TestModule t;
  Module& m = t.m;
  showTitle(m, "N o t i c e");  // 11 characters: 40 - 5 = column 35
  EXPECT_EQ(t.row(1), std::string(34, ' ') + "N o t i c e" + std::string(35, ' '));
  EXPECT_EQ(t.attr(1, 1), attrOf(m.block.palette.keyCap));
  EXPECT_EQ(t.attr(1, 80), attrOf(m.block.palette.keyCap));
  EXPECT_EQ(m.kit.colour, m.block.palette.normal);
  // Half the length is rounded down: 29 / 2 is 14, and 40 - 14 is 26.
  showTitle(m, "D r i v e   S e l e c t i o n");  // 29 characters: column 26
  EXPECT_EQ(t.row(1).find('D'), 25u);
  showTitle(m, "Ab  cd");  // 6 characters: column 37
  EXPECT_EQ(t.row(1).find('A'), 36u);

  showRuleLine(m);
  EXPECT_EQ(t.row(23), std::string(80, static_cast<char>(196)));
  EXPECT_EQ(t.attr(23, 40), attrOf(m.block.palette.rule));

  showHelp(m, "Help text");
  EXPECT_EQ(t.row(24).substr(0, 10), "Help text ");
  EXPECT_EQ(t.attr(24, 1), attrOf(m.block.palette.help));
  m.block.helpLine = 0;
  // With the help line off nothing is written, so the earlier text stays on row 24.
  showHelp(m, "Other");
  EXPECT_EQ(t.row(24).substr(0, 10), "Help text ");

  setPosition(m, 25, 1);
  // The trailing blanks belong to the label and separate it from the next key; the cap takes
  // columns 1 to 3, so the label starts at 4.
  showKey(m, "F10", "Continue   ");
  showKey(m, "Esc", "Exit");
  EXPECT_EQ(t.row(25).substr(0, 21), "F10Continue   EscExit");
  EXPECT_EQ(t.attr(25, 1), attrOf(m.block.palette.keyCap));
  EXPECT_EQ(t.attr(25, 4), attrOf(m.block.palette.keyText));
}

TEST(Kit, UpperKey) {
  EXPECT_EQ(upperKey(Key::character('y')), Key::character('Y'));
  EXPECT_EQ(upperKey(Key::character('Y')), Key::character('Y'));
  // Digits, the blank and other characters stay as they are; so do extended keys.
  for (int c : {int{'1'}, int{' '}, int{'{'}, int{'@'}, 0xE9, 13}) {
    // '{' follows 'z' and '@' precedes 'A', so a range test off by one would fail here.
    const Key key = Key::character(static_cast<uint8_t>(c));
    EXPECT_EQ(upperKey(key), key) << c;
  }
  EXPECT_EQ(upperKey(keys::kF1), keys::kF1);
  EXPECT_EQ(upperKey(Key{}), Key{});
}

TEST(Kit, PressEnter) {
  TestModule t;
  Module& m = t.m;
  t.type("x{F1}{F10}");  // other keys are ignored, F10 counts as Enter
  setPosition(m, 25, 1);
  EXPECT_EQ(pressEnter(m), keys::kEnter);
  EXPECT_EQ(t.row(25).substr(0, 23), "Press Enter to Continue");
  EXPECT_EQ(t.attr(25, 1), attrOf(m.block.palette.keyText));
  EXPECT_FALSE(t.console->screen.cursorVisible);
  // Esc comes back as itself, so callers can tell it from Enter.
  t.type("{Esc}");
  EXPECT_EQ(pressEnter(m), keys::kEsc);
}

TEST(Kit, AskYesNo) {
  struct Case {
    char defaultAnswer;
    std::string keys;
    char answer;
    int beeps;
  };
  const std::vector<Case> cases = {
      {'Y', "{Enter}", 'Y', 0}, {'N', "{F10}", 'N', 0},       {'N', "y", 'Y', 0},
      {'Y', "x7n", 'N', 2},     {0, "{Enter}{F10}Y", 'Y', 2},  // no default: Enter and F10 are
                                                               // refused
      {'Y', "{Esc}", 27, 0},
  };
  for (const Case& c : cases) {
    // A fresh module for each case, so that sounds and screen text do not carry over.
    TestModule t;
    Module& m = t.m;
    t.type(c.keys);
    setPosition(m, 8, 1);
    EXPECT_EQ(askYesNo(m, c.defaultAnswer), c.answer) << c.keys;
    // Each refused key beeps once: in "x7n" the x and the 7 do, then n answers.
    EXPECT_EQ(t.sounds(), std::vector<Tone>(c.beeps, Tone::beep)) << c.keys;
    // Esc returns 27 but leaves the default on screen, or a blank if there is none.
    const char shown = c.answer == 27 ? (c.defaultAnswer ? c.defaultAnswer : ' ') : c.answer;
    EXPECT_EQ(t.row(8).substr(0, 9), std::string("[Y/N] : ") + shown) << c.keys;
    EXPECT_FALSE(t.console->screen.cursorVisible);
  }
}

TEST(Kit, AskYesNoPlacesTheCursorOnTheDefault) {
  TestModule t;
  Module& m = t.m;
  setPosition(m, 8, 10);
  t.backEnd->keys.clear();
  EXPECT_THROW(askYesNo(m, 'N'), KeyScriptExhausted);  // stops while waiting
  // The exception interrupts the wait, so this is the cursor as seen while the prompt is open;
  // once answered, it is hidden.
  EXPECT_TRUE(t.console->screen.cursorVisible);
  EXPECT_EQ(t.console->screen.cursorRow, 8);
  // The prompt "[Y/N] : " takes 8 cells from column 10, so the answer cell is 18.
  EXPECT_EQ(t.console->screen.cursorColumn, 18);
}

TEST(Kit, Sounds) {
  TestModule t;
  Module& m = t.m;
  beep(m);
  buzz(m);
  click(m);
  m.block.soundOn = 0;
  beep(m);
  buzz(m);
  click(m);  // the editor's click does not follow the sound setting
  // The first three tones come from the first round; the last click is the one made with soundOn
  // at 0.
  EXPECT_EQ(t.sounds(), (std::vector<Tone>{Tone::beep, Tone::buzz, Tone::click, Tone::click}));
}

}  // namespace
}  // namespace q7
