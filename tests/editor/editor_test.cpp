/*
 * Drives the text editor with scripted keys at three levels and checks text, cursor, colours and
 * sounds. editText runs a single edit and hands back the text, the position and the key that ended
 * it. editField builds on the current screen position and carries on when Left or Right runs off
 * an edge, and editUntilDone starts again after keys it does not take as an end. The tests share
 * one request builder, and a position of 0 matters throughout: there the first typed character
 * replaces the initial text.
 */
#include "frame/editor.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::TestModule;

// The window equals the length, so the field lies on one line unless a test narrows it. The
// colours 15 on 1 are what the later checks of the field's cells expect.
EditRequest field(std::string initial, std::string tmpl, int length, int position) {
  EditRequest r;
  r.row = 5;
  r.column = 10;
  r.foreground = 15;
  r.background = 1;
  r.length = length;
  r.window = length;
  r.position = position;
  r.initialText = std::move(initial);
  r.fieldTemplate = std::move(tmpl);
  return r;
}

// The end position is where the cursor stood at Enter, counted from 0 in the field, fixed template
// characters included.
struct TextCase {
  const char* what;
  const char* initial;
  const char* tmpl;
  int length;
  int position;
  const char* keys;
  const char* text;
  int endPosition;
};

TEST(EditText, KeysEditTheText) {
  // The position is not pulled back when trailing blanks are trimmed: two blanks typed after AB
  // leave the text AB but position 4. Deleting the only character is different, as it leaves one
  // blank that is kept. In a full field the cursor stops on the last cell, so X and then Y typed
  // at the end of ABC give ABX and then ABY, both at position 2.
  const TextCase cases[] = {
      {"first key replaces the text", "HELLO", "", 10, 0, "X{Enter}", "X", 1},
      {"Home first, then typing inserts", "HELLO", "", 10, 0, "{Home}X{Enter}", "XHELLO", 1},
      {"End first, then typing appends", "HELLO", "", 10, 0, "{End}X{Enter}", "HELLOX", 6},
      {"an arrow first, then typing inserts", "HELLO", "", 10, 0, "{Right}X{Enter}", "HXELLO", 2},
      {"a start elsewhere never replaces", "HELLO", "", 10, 2, "X{Enter}", "HEXLLO", 3},
      {"an ignored key keeps the replacement", "HELLO", "", 10, 0, "{Scan2D}X{Enter}", "X", 1},
      {"Alt+E only clears the replacement", "HELLO", "", 10, 0, "{AltE}X{Enter}", "XHELLO", 1},
      {"date template fills its slashes", "", "__/__/__", 8, 0, "123456{Enter}", "12/34/56", 7},
      {"cursor passes a slash at once", "", "  /  /  ", 8, 0, "12{Enter}", "12/", 3},
      {"Backspace steps over a slash", "12/34", "__/__/__", 8, 5, "{Bksp}{Enter}", "12/3", 4},
      {"Del pulls editable characters across slashes", "12/34/56", "__/__/__", 8, 0, "{Del}{Enter}",
       "23/45/6", 0},
      {"fixed characters at both ends", "", "(___)", 5, 0, "123{Enter}", "(123)", 3},
      {"a bar is a fixed blank", "", "__|__", 5, 0, "1234{Enter}", "12 34", 4},
      {"inserting into a full text drops its last character", "ABCDE", "", 5, 0, "{Home}X{Enter}",
       "XABCD", 1},
      {"overwriting", "ABCDE", "", 5, 0, "{Ins}{Home}XY{Enter}", "XYCDE", 2},
      {"typing in the last position stays there", "ABC", "", 3, 0, "{End}XY{Enter}", "ABY", 2},
      {"Del closes the gap", "ABCDE", "", 10, 0, "{Right}{Del}{Enter}", "ACDE", 1},
      {"Del of the only character leaves one blank", "A", "", 5, 0, "{Del}{Enter}", " ", 0},
      {"Backspace of the only character leaves one blank", "A", "", 5, 0, "{End}{Bksp}{Enter}", " ",
       0},
      {"Backspace at position 0 does nothing", "AB", "", 5, 0, "{Home}{Bksp}{Enter}", "AB", 0},
      {"the DEL character clears the text", "HELLO", "", 10, 3, "{Char127}{Enter}", "", 0},
      {"trailing blanks are trimmed at exit", "AB", "", 10, 2, "  {Enter}", "AB", 4},
      {"Ctrl+Right goes to the start of the next word", "ONE TWO THREE", "", 20, 0,
       "{CtrlRight}{CtrlRight}X{Enter}", "ONE TWO XTHREE", 9},
      {"Ctrl+Left goes to the start of the word before", "ONE TWO THREE", "", 20, 0,
       "{End}{CtrlLeft}{CtrlLeft}X{Enter}", "ONE XTWO THREE", 5},
      {"Ctrl+Left inside a word goes to its start", "ONE TWO THREE", "", 20, 0,
       "{End}{Left}{Left}{CtrlLeft}X{Enter}", "ONE TWO XTHREE", 9},
      {"the initial text is cut to the maximum length", "ABCDEFG", "", 4, 1, "{Enter}", "ABCD", 1},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestModule s(c.keys);
    EditResult r = editText(s.m, field(c.initial, c.tmpl, c.length, c.position));
    EXPECT_EQ(r.text, c.text);
    // The reported length must match the text after trimming, not the field's maximum or the
    // cursor's position.
    EXPECT_EQ(r.length, static_cast<int>(r.text.size()));
    EXPECT_EQ(r.position, c.endPosition);
    EXPECT_EQ(r.exitKey, keys::kEnter.code);
  }
}

// A filter of typed characters (digits only here): a refused character beeps and leaves the
// text as it was, a refused first key does not replace the text.
TEST(EditText, AFilterRefusesTypedCharacters) {
  const struct {
    const char* what;
    const char* keys;
    const char* text;
  } cases[] = {
      {"digits are typed, letters refused", "1a2{Enter}", "12"},
      {"a refused first key keeps the text", "x{Enter}", "HELLO"},
      {"the first accepted key still replaces", "x7{Enter}", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestModule s(c.keys);
    EditRequest request = field("HELLO", "", 10, 0);
    // The filter is given the text with the typed character already in place, so it looks at that
    // position to judge the new character. It indexes without a check and needs a position inside
    // the text.
    request.accepts = [](std::string_view text, int position) {
      return text[static_cast<std::size_t>(position)] >= '0' &&
             text[static_cast<std::size_t>(position)] <= '9';
    };
    // In the first case 1 replaces HELLO, a is refused and 2 is added, giving 12. In the last, x
    // is refused without using up the replacement, so 7 still clears HELLO.
    EXPECT_EQ(editText(s.m, request).text, c.text);
  }
}

// The edit starts at position 1 of AB, so the first Right or Left merely moves the cursor, to 2 or
// 0, and the second one, with nowhere to go, ends the edit. The text comes back whole whichever
// key ends it, Esc and the abort key included.
TEST(EditText, KeysThatEndTheEdit) {
  const struct {
    const char* keys;
    Key exit;
    int position;
  } cases[] = {
      {"{Enter}", keys::kEnter, 1},
      {"{Esc}", keys::kEsc, 1},
      {"{Tab}", keys::kTab, 1},
      {"{ShiftTab}", keys::kShiftTab, 1},
      {"{Up}", keys::kUp, 1},
      {"{Down}", keys::kDown, 1},
      {"{PgUp}", keys::kPgUp, 1},
      {"{PgDn}", keys::kPgDn, 1},
      {"{CtrlHome}", keys::kCtrlHome, 1},
      {"{CtrlEnd}", keys::kCtrlEnd, 1},
      {"{CtrlPgUp}", keys::kCtrlPgUp, 1},
      {"{CtrlPgDn}", keys::kCtrlPgDn, 1},
      {"{F1}", keys::kF1, 1},
      {"{F10}", keys::kF10, 1},
      {"{AltF10}", keys::kAltF10, 1},
      {"{Abort}", keys::kAbort, 1},
      {"{Right}{Right}", keys::kRight, 2},  // at the end of the text
      {"{Left}{Left}", keys::kLeft, 0},     // at position 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    EditResult r = editText(s.m, field("AB", "", 10, 1));
    EXPECT_EQ(r.exitKey, c.exit.code);
    EXPECT_EQ(r.position, c.position);
    EXPECT_EQ(r.text, "AB");
  }
}

// Two presses reach index 2, the last cell, and the third ends the edit. The position stays 2 and
// not 3, since a full field has no cell after its text.
TEST(EditText, RightOnTheLastPositionOfAFullFieldEnds) {
  TestModule s("{Right}{Right}{Right}");
  EditResult r = editText(s.m, field("ABC", "", 3, 0));
  EXPECT_EQ(r.exitKey, keys::kRight.code);
  EXPECT_EQ(r.position, 2);
}

TEST(EditText, ShowsTextThenTemplateInTheFieldColours) {
  TestModule s("12{Esc}");
  editText(s.m, field("", "__/__/__", 8, 0));
  EXPECT_EQ(s.text(5, 10, 8), "12/__/__");
  EXPECT_TRUE(s.inPair(5, 10, 8, {15, 1}));
  EXPECT_EQ(s.text(5, 18, 1), " ");               // nothing past the field
  EXPECT_EQ(s.console->screen.cursorColumn, 13);  // on the first editable cell after the slash
}

// With a window of 3, position 5 falls on the second line: row 5 + 5 / 3 = 6, column 10 + 5 % 3 =
// 12.
TEST(EditText, NarrowWindowLaysTheFieldOutInLines) {
  TestModule s("{End}{Esc}");
  EditRequest r = field("ABCDE", "", 6, 0);
  r.window = 3;
  editText(s.m, r);
  EXPECT_EQ(s.text(5, 10, 3), "ABC");
  EXPECT_EQ(s.text(6, 10, 3), "DE_");
  EXPECT_EQ(s.text(5, 13, 1), " ");
  EXPECT_EQ(s.console->screen.cursorRow, 6);
  EXPECT_EQ(s.console->screen.cursorColumn, 12);
}

// Columns 50 to 80 hold 31 of the 60 cells, so the next row takes the other 29 from column 1: the
// 9 remaining letters and 20 fill characters. The cursor at position 40 is the tenth cell there.
TEST(EditText, LongFieldRunsOnPastColumn80) {
  TestModule s("{End}{Esc}");
  EditRequest r = field(std::string(40, 'A'), "", 60, 0);
  r.row = 10;
  r.column = 50;
  editText(s.m, r);
  EXPECT_EQ(s.text(10, 50, 31), std::string(31, 'A'));
  EXPECT_EQ(s.text(11, 1, 9), std::string(9, 'A'));
  EXPECT_EQ(s.text(11, 10, 20), std::string(20, '_'));
  EXPECT_TRUE(s.inPair(11, 1, 29, {15, 1}));
  EXPECT_EQ(s.text(11, 30, 1), " ");
  EXPECT_EQ(s.console->screen.cursorRow, 11);
  EXPECT_EQ(s.console->screen.cursorColumn, 10);
}

TEST(EditText, ScrollingWindowFollowsTheCursor) {
  const struct {
    const char* initial;
    const char* keys;
    const char* shown;
    int cursorColumn;
  } cases[] = {
      {"ABCDEFGHIJ", "{Esc}", "ABCDE", 1},
      {"ABCDEFGHIJ", "{End}{Esc}", "GHIJ_", 5},            // the cursor is the last cell
      {"ABCDEFGHIJ", "{End}{Home}{Esc}", "ABCDE", 1},      // back to the cursor
      {"ABCDEFGHIJKLMNOPQRST", "{End}{Esc}", "PQRST", 5},  // the last position
      {"ABCDEFGHIJKLMNOPQRST", "{End}{Left*5}{Esc}", "OPQRS", 1},
  };
  // The window moves just far enough to keep the cursor inside. End on ten letters puts the cursor
  // at position 10, so the window shows positions 6 to 10; going left from position 19 to 14 moves
  // it back by one, with the cursor in its first cell.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    EditRequest r = field(c.initial, "", 20, 0);
    r.row = 3;
    r.column = 1;
    r.window = 5;
    r.scrolling = true;
    editText(s.m, r);
    // The sixth cell read must be blank, which shows that nothing is drawn past the window
    // although the field is longer.
    EXPECT_EQ(s.text(3, 1, 6), std::string(c.shown) + " ");
    EXPECT_EQ(s.console->screen.cursorColumn, c.cursorColumn);
  }
}

// Unless the window is cut to the 3 cells of the field, fill characters would suggest room for
// text that cannot be typed.
TEST(EditText, ScrollingWindowWiderThanTheFieldIsNarrowed) {
  TestModule s("{Esc}");
  EditRequest r = field("AB", "", 3, 0);
  r.window = 10;
  r.scrolling = true;
  editText(s.m, r);
  EXPECT_EQ(s.text(5, 10, 4), "AB_ ");
}

// The edit starts in insert mode and Ins switches to overwriting, which the cursor's shape tells
// the user. The shape is still set after the edit, while the cursor itself is hidden.
TEST(EditText, CursorIsABlockWhileInsertingAndHiddenAfterTheKey) {
  TestModule inserting("{Esc}");
  editText(inserting.m, field("AB", "", 5, 0));
  EXPECT_EQ(inserting.console->screen.cursorShape, CursorShape::block);
  EXPECT_FALSE(inserting.console->screen.cursorVisible);

  TestModule overwriting("{Ins}{Esc}");
  editText(overwriting.m, field("AB", "", 5, 0));
  EXPECT_EQ(overwriting.console->screen.cursorShape, CursorShape::underline);
}

TEST(EditText, ClicksWhenTypingOverTheLastCharacter) {
  const struct {
    const char* initial;
    int length;
    const char* keys;
    int clicks;
  } cases[] = {
      {"ABC", 3, "{End}XY{Enter}", 2},  // each replaces a character in the last position
      {"AB", 3, "{End}X{Enter}", 0},    // the last position was free
      {"A", 1, "{Home}B{Enter}", 0},    // a one-character field never clicks
      {"ABC", 3, "{Ins}{End}X{Enter}", 1},
  };
  // In the first case both X and Y land on the last cell and replace what is there, so each
  // clicks. Filling a free last cell loses nothing and stays silent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    editText(s.m, field(c.initial, "", c.length, 0));
    EXPECT_EQ(s.sounds(Tone::click), c.clicks);
  }
}

// The inner edit ends at an edge, but its position and typed blanks must survive the restart.
// After End, a blank and Right, the C goes to position 3 and gives AB C; restarting from the
// trimmed text's end would give ABC.
TEST(EditField, LeftAndRightAtTheEdgesContinueTheEdit) {
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {
      {"{End}{Right}C{Enter}", "ABC"},
      {"{Left}X{Enter}", "XAB"},  // the edit goes on: no fresh replacement
      {"{Right}{Right}{Right}{Left}{Left}{Left}{Left}X{Enter}", "XAB"},
      {"{End} {Right}C{Enter}", "AB C"},  // a typed blank stays where it was typed
      {"{End}  {Home}{Left}{End}C{Enter}", "AB  C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    setPosition(s.m, 7, 20);
    FieldEdit e = editField(s.m, "AB", 5);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.key, keys::kEnter);
  }
}

TEST(EditField, EditsAtTheCurrentPlaceInTheNormalPairAndRestoresTheColour) {
  TestModule s("{Tab}");
  setPosition(s.m, 7, 20);
  // A colour other than the normal pair is set beforehand, since otherwise the check that the
  // caller's colour comes back would pass even if nothing restored it.
  useKeyText(s.m);
  FieldEdit e = editField(s.m, "AB", 5);
  EXPECT_EQ(e.key, keys::kTab);
  EXPECT_EQ(s.text(7, 20, 6), "AB___ ");
  EXPECT_TRUE(s.inPair(7, 20, 5, s.palette().normal));
  EXPECT_EQ(s.m.kit.colour, s.palette().keyText);
}

TEST(EditField, AbortKeyLeavesForTheMainMenu) {
  TestModule s("A{Abort}");
  EXPECT_THROW(editField(s.m, "AB", 5), LeaveModule);
}

// Text typed before a key such as Tab or F2 is dropped: X replaces AB, Tab beeps and brings AB
// back, then End and Y give ABY. Esc does end the edit, and the typed text is returned with it, so
// the caller has to look at the key before using the text.
TEST(EditUntilDone, OtherExitKeysBeepAndStartAgainFromTheInitialText) {
  const struct {
    const char* keys;
    const char* text;
    Key key;
    int beeps;
  } cases[] = {
      {"X{Tab}{End}Y{Enter}", "ABY", keys::kEnter, 1},
      {"X{F2}{Up}{F10}", "AB", keys::kF10, 2},
      {"X{Esc}", "X", keys::kEsc, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    setPosition(s.m, 3, 1);
    FieldEdit e = editUntilDone(s.m, "AB", 5);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(s.sounds(Tone::beep), c.beeps);
    // The screen must agree with the returned text, so a restart has to redraw the initial text
    // over what was typed before.
    EXPECT_EQ(s.text(3, 1, 5).substr(0, e.text.size()), e.text);
  }
}

}  // namespace
}  // namespace q7
