/*
 * Feeds scripted keys to chooseFromList and checks both its answer and the cells it leaves on the
 * screen. A TestModule is built with the keys, listOf supplies a small list, and the call reads
 * keys until one ends the choice. The option bits decide which keys end it and in what form the
 * answer comes, so one key can have different outcomes from case to case. The answer counts
 * entries from 1, with 0 for no entry, while the list's own current counts from 0.
 */
#include "frame/choice_list.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::TestModule;

// The first entry sits at row 6, column 25, which the drawing tests rely on for their cell
// positions. The start index has no effect unless the options include kStartEntry.
ChoiceList listOf(int count, int options, int start = 0) {
  ChoiceList l;
  l.itemCount = count;
  l.firstRow = 6;
  l.firstColumn = 25;
  l.options = options;
  l.current = start;
  return l;
}

// One scripted choice and its expected answer. A number of 0 covers both Esc and keys that end the
// choice without an entry; the text then tells them apart where a letter was typed.
struct NavCase {
  const char* what;
  int count;
  int options;
  int start;
  const char* hot;
  const char* keys;
  int number;
  const char* text;
};

TEST(ChooseFromList, KeysChooseAndMove) {
  using namespace choice;
  // Moves by the next-field key are clamped before they wrap: with 8 entries, Tab goes from index
  // 0 to 5, then to 7 instead of 10, and a third Tab starts again at 0. In the column cases 7
  // entries stand in columns 1-3, 4-6 and 7, so Right from entry 5 finds no entry 8 and stays.
  const NavCase cases[] = {
      {"Enter chooses the entry under the bar", 4, 0, 0, "", "{Enter}", 1, " 1"},
      {"digits do nothing", 4, 0, 0, "", "3{Enter}", 1, " 1"},
      {"Up on the first goes to the last", 4, 0, 0, "", "{Up}{Enter}", 4, " 4"},
      {"Down on the last goes to the first", 4, 0, 0, "", "{Down*4}{Enter}", 1, " 1"},
      {"the blank moves on", 4, 0, 0, "", "{Space}{Space}{Enter}", 3, " 3"},
      {"F10 counts as Enter", 4, 0, 0, "", "{Down}{F10}", 2, " 2"},
      {"other function keys are ignored", 4, 0, 0, "", "{F9}{PgDn}{Enter}", 1, " 1"},
      {"next field moves five on", 8, 0, 0, "", "{Tab}{Enter}", 6, " 6"},
      {"next field stops at the last", 8, 0, 0, "", "{Tab*2}{Enter}", 8, " 8"},
      {"next field wraps from the last", 8, 0, 0, "", "{Tab*3}{Enter}", 1, " 1"},
      {"previous field wraps from the first", 8, 0, 0, "", "{ShiftTab}{Enter}", 8, " 8"},
      {"previous field moves five back", 8, 0, 0, "", "{ShiftTab*2}{Enter}", 3, " 3"},
      {"previous field stops at the first", 8, 0, 0, "", "{ShiftTab*3}{Enter}", 1, " 1"},
      {"last and first item", 8, 0, 0, "", "{CtrlPgDn}{Enter}", 8, " 8"},
      {"first item", 8, 0, 0, "", "{CtrlPgDn}{CtrlPgUp}{Enter}", 1, " 1"},
      {"Home and Right need columns", 4, 0, 0, "", "{Down}{Home}{Right}{Enter}", 2, " 2"},
      {"the caller's starting entry", 8, kStartEntry, 3, "", "{Enter}", 4, " 4"},
      {"a starting entry needs its option", 8, 0, 3, "", "{Enter}", 1, " 1"},
      {"Esc chooses nothing", 4, 0, 0, "", "{Down}{Esc}", 0, ""},
      {"a shared hot letter chooses the first", 3, kHotLetters | kStartEntry, 2, "SLS", "s", 1,
       "S"},
      {"a hot letter chooses its entry", 3, kHotLetters, 0, "SLS", "L", 2, "L"},
      {"hot letters beyond the entries are ignored", 2, kHotLetters, 0, "SLQ", "q{Enter}", 1, " 1"},
      {"hot-letter lists still move with the next-field key", 8, kHotLetters, 0, "ABCDEFGH",
       "{Tab}{Enter}", 6, " 6"},
      {"F10 counts as Enter in hot-letter lists", 3, kHotLetters | kFunctionKeys, 1, "SLS",
       "{Down}{F10}", 2, " 2"},
      {"lettered mode answers with the typed character", 4, kLettered, 0, "", "b", 0, "B"},
      {"lettered mode: Enter gives the number only", 4, kLettered, 0, "", "{Down}{Enter}", 2, ""},
      {"a letter ends the choice", 4, kLetterEnds, 0, "", "{Down}x", 0, "X"},
      {"digits do not end a letter choice", 4, kLetterEnds, 0, "", "{Down}5{Enter}", 2, " 2"},
      {"function keys end the choice", 4, kFunctionKeys, 0, "", "{Down}{F9}", 0, ""},
      {"PgDn ends the choice", 4, kFunctionKeys, 0, "", "{PgDn}", 0, ""},
      {"F10 is a function key too", 4, kFunctionKeys, 0, "", "{F10}", 0, ""},
      {"an empty list ignores Enter and returns Esc", 0, 0, 0, "", "{Enter}{Down}{Esc}", 0, ""},
      {"an empty list returns function keys", 0, kFunctionKeys, 0, "", "{Up}{F3}", 0, ""},
      {"columns: Right moves one column", 7, kColumns, 0, "", "{Right}{Right}{Enter}", 7, " 7"},
      {"columns: Right only to an existing entry", 7, kColumns, 0, "",
       "{Down}{Right}{Right}{Enter}", 5, " 5"},
      {"columns: Left stops at the first column", 7, kColumns, 0, "", "{Left}{Enter}", 1, " 1"},
      {"columns: End goes to the last existing column", 7, kColumns, 0, "", "{End}{Enter}", 7,
       " 7"},
      {"columns: End on a shorter row", 7, kColumns, 0, "", "{Down}{End}{Enter}", 5, " 5"},
      {"columns: Home goes to the first column of the row", 7, kColumns, 0, "",
       "{Right}{Right}{Up}{Home}{Enter}", 3, " 3"},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestModule s(c.keys);
    ChoiceList l = listOf(c.count, c.options, c.start);
    l.hotLetters = c.hot;
    // The column layout is set for the plain lists too, so the case with Home and Right shows that
    // these keys depend on kColumns and not on the layout values.
    l.rowsPerColumn = 3;
    l.columnStep = 20;
    ChoiceResult r = chooseFromList(s.m, l);
    EXPECT_EQ(r.chosenNumber, c.number);
    EXPECT_EQ(r.chosenText, c.text);
    // The list must remember the chosen entry as an index, one below the number. With number 0
    // there is no entry to compare, so the bar's place is left unchecked.
    if (c.number > 0) {
      EXPECT_EQ(l.current, c.number - 1);
    }
  }
}

// F10 is reported as itself even without kFunctionKeys, where it chooses like Enter, so a caller
// can still tell the two keys apart.
TEST(ChooseFromList, ReportsTheLastKey) {
  const struct {
    int options;
    const char* keys;
    Key last;
  } cases[] = {
      {choice::kFunctionKeys, "{F9}", keys::kF9},
      {choice::kFunctionKeys, "{PgUp}", keys::kPgUp},
      {0, "{Esc}", keys::kEsc},
      {choice::kLetterEnds, "q", Key::character('Q')},  // the capital letter
      {0, "{F10}", keys::kF10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    ChoiceList l = listOf(3, c.options);
    EXPECT_EQ(chooseFromList(s.m, l).lastKey, c.last);
  }
}

// Four entries at rows 6 to 9, column 25, written by the caller in the normal pair.
void drawEntries(TestModule& s) {
  // The pair is set first because the tests tell touched entries from untouched ones by colour: an
  // entry that never had the bar must still be in the normal pair.
  useNormal(s.m);
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int i = 0; i < 4; ++i) writeTextAt(s.m, 6 + i, 25, names[i]);
}

// Down moves the bar from row 6 to row 7 before Enter, so the screen holds an entry the bar has
// left, the chosen one and one it never reached.
TEST(ChooseFromList, DrawsBarPromptAndHelp) {
  TestModule s("{Down}{Enter}");
  drawEntries(s);
  ChoiceList l = listOf(4, choice::kPromptText);
  l.promptText = "Choose : ";
  l.itemHelp = {"first entry", "second entry", "third entry", "fourth entry"};
  chooseFromList(s.m, l);
  const Palette& p = s.palette();
  EXPECT_TRUE(s.inPair(7, 25, 3, p.highlight));  // three cells: fewer than 10 entries
  EXPECT_TRUE(s.inPair(7, 28, 1, p.normal));
  EXPECT_TRUE(s.inPair(6, 25, 3, p.keyText));  // the entry that had the bar
  EXPECT_TRUE(s.inPair(8, 25, 3, p.normal));   // never had the bar
  EXPECT_EQ(s.text(6, 25, 5), "Alpha");
  EXPECT_EQ(s.text(21, 25, 10), "Choose :  ");
  EXPECT_TRUE(s.inPair(21, 25, 12, p.normal));
  // The help shown belongs to the entry under the bar at the end, not to the first one, so it has
  // to follow the move.
  EXPECT_EQ(s.text(24, 1, 13), "second entry ");
  EXPECT_TRUE(s.inPair(24, 1, 12, p.help));
}

TEST(ChooseFromList, LeavingByEscTakesTheBarOff) {
  TestModule s("{Down}{Esc}");
  drawEntries(s);
  ChoiceList l = listOf(4, 0);
  chooseFromList(s.m, l);
  EXPECT_TRUE(s.inPair(7, 25, 3, s.palette().keyText));
}

// Once the bar is gone, the first cell goes back to the key colour and the rest of the entry's
// width to normal, unlike a plain list, where the whole bar area takes the key colour.
TEST(ChooseFromList, HotLetterEntriesAreDrawnWithTheirLetter) {
  TestModule s("{Down}{Esc}");
  drawEntries(s);
  ChoiceList l = listOf(4, choice::kHotLetters | choice::kBarWidth);
  l.hotLetters = "ABGD";
  l.barWidth = 5;
  chooseFromList(s.m, l);
  const Palette& p = s.palette();
  EXPECT_TRUE(s.inPair(6, 25, 1, p.keyText));
  EXPECT_TRUE(s.inPair(6, 26, 4, p.normal));
  EXPECT_TRUE(s.inPair(7, 25, 1, p.keyText));  // bar taken off by Esc
  EXPECT_TRUE(s.inPair(7, 26, 4, p.normal));
}

TEST(ChooseFromList, BarWidthAndColumnPlaces) {
  TestModule s("{Right}{Down}{Enter}");
  ChoiceList l = listOf(12, choice::kColumns);
  l.rowsPerColumn = 6;
  l.columnStep = 20;
  l.rowStep = 2;
  // Right goes from index 0 to 6, a full column of 6 on, and Down to 7. That is the second row of
  // the second column: row 6 + 2 = 8, column 25 + 20 = 45.
  chooseFromList(s.m, l);
  EXPECT_EQ(l.current, 7);
  EXPECT_TRUE(s.inPair(8, 45, 4, s.palette().highlight));  // four cells: ten or more entries
  EXPECT_TRUE(s.inPair(8, 49, 1, s.palette().normal));
}

TEST(ChooseFromList, HelpLineRows) {
  const struct {
    int options;
    int helpLine;
    bool row24Changed;
    bool row25Cleared;
  } cases[] = {
      {0, 1, true, false},
      {choice::kLetterEnds, 1, true, true},
      {choice::kNoHelp, 1, false, false},
      {0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    TestModule s("{Enter}");
    s.m.block.helpLine = c.helpLine;
    // Both rows are filled beforehand so that a row left alone can be told from one written or
    // blanked.
    writeTextAt(s.m, 24, 1, "OLD24");
    writeTextAt(s.m, 25, 1, "OLD25");
    ChoiceList l = listOf(2, c.options);
    l.itemHelp = {"help one", "help two"};
    chooseFromList(s.m, l);
    EXPECT_EQ(s.text(24, 1, 5) != "OLD24", c.row24Changed);
    EXPECT_EQ(s.text(25, 1, 5) == "     ", c.row25Cleared);
  }
}

TEST(ChooseFromList, AbortKeyLeavesForTheMainMenu) {
  // The abort key must get through as an exception in hot-letter and lettered lists too, where
  // other typed keys are matched or returned as the answer.
  for (int options : {0, choice::kHotLetters, choice::kLettered}) {
    TestModule s("{Abort}");
    ChoiceList l = listOf(3, options);
    l.hotLetters = "ABC";
    EXPECT_THROW(chooseFromList(s.m, l), LeaveModule);
  }
}

}  // namespace
}  // namespace q7
