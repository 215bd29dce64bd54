/*
 * Checks the hot-letter menu and the helpers that borrow the message rows 24 and 25. The menu
 * tests draw one sample menu, feed it keys and compare the returned number and the colours left
 * behind. The message-row tests set up a known state, save it, disturb it and put it back, which
 * is the order a caller has to follow.
 */
#include "frame/screen_layout.h"

#include <gtest/gtest.h>

#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::TestModule;

HotLetterMenu sampleMenu() {
  HotLetterMenu menu;
  menu.screen = {"T e s t", {{4, 3, "Fixed label", TextRole::warning}}, {{"Esc", "Main menu"}}};
  menu.column = 20;
  menu.detailColumn = 40;
  // The entries appear on rows 6, 8 and 10. The bar is as wide as the longest text, "Gamma Long
  // Entry" with 16 characters, also on the shorter ones.
  menu.entries = {{"Alpha Entry", 'A', "first help"},
                  {"Bee", 'B', "second help", "detail of bee"},
                  {"Gamma Long Entry", 'G', "third help"}};
  return menu;
}

TEST(ChooseFromMenu, DrawsTheDescribedScreen) {
  TestModule t("{Esc}");
  EXPECT_EQ(chooseFromMenu(t.m, sampleMenu()), 0);
  EXPECT_EQ(t.text(1, 37, 7), "T e s t");
  EXPECT_TRUE(t.inPair(4, 3, 11, t.palette().warning));
  EXPECT_EQ(t.text(8, 20, 3), "Bee");
  EXPECT_EQ(t.text(8, 40, 13), "detail of bee");
  EXPECT_TRUE(t.inPair(8, 40, 13, t.palette().normal));
  EXPECT_EQ(t.text(25, 1, 12), "EscMain menu");
  EXPECT_TRUE(t.inPair(25, 1, 3, t.palette().keyCap));
  // Every entry shows its hot letter once the bar is off, over the width of the widest.
  for (int row : {6, 8, 10}) {
    EXPECT_TRUE(t.inPair(row, 20, 1, t.palette().keyText)) << row;
    EXPECT_TRUE(t.inPair(row, 21, 15, t.palette().normal)) << row;
  }
  EXPECT_EQ(t.text(24, 1, 10), "first help");
}

TEST(ChooseFromMenu, KeysChooseFromTheStartEntry) {
  // The start entry counts from 0 but the result from 1, since 0 means Esc: Enter from start 2
  // returns 3, and Down from start 1 also ends on 3.
  struct Case {
    const char* keys;
    int start;
    int chosen;
  } const cases[] = {
      {"{Enter}", 0, 1}, {"{Enter}", 2, 3}, {"g", 0, 3}, {"{Down}{F10}", 1, 3}, {"x{Esc}", 1, 0},
  };
  for (const Case& c : cases) {
    TestModule t(c.keys);
    EXPECT_EQ(chooseFromMenu(t.m, sampleMenu(), c.start), c.chosen)
        << c.keys << " from " << c.start;
  }
}

TEST(ChooseFromMenu, PlainEntriesShowTheirHotLetterOnlyAfterTheBar) {
  TestModule t("{Down}{Esc}");
  HotLetterMenu menu = sampleMenu();
  menu.hotLettersShown = false;
  EXPECT_EQ(chooseFromMenu(t.m, menu), 0);
  EXPECT_TRUE(t.inPair(6, 20, 1, t.palette().keyText));  // the bar has been over it
  // The bar never reached the third entry, so its hot letter is still in the normal colour.
  EXPECT_TRUE(t.inPair(10, 20, 16, t.palette().normal));
}

TEST(MessageRows, MessageWaitsForEnterAndLeavesBothRowsBlank) {
  TestModule t("{Enter}");
  writeTextAt(t.m, 24, 1, "old help");
  writeTextAt(t.m, 25, 1, "old keys");
  EXPECT_EQ(showMessageAndWait(t.m, TextRole::error, "Drive Error"), keys::kEnter);
  // The message is gone when the call returns, so it can be found only in the recorded screens.
  EXPECT_NE(t.screens().find("Drive Error"), std::string::npos);
  EXPECT_EQ(t.row(24), std::string(80, ' '));
  EXPECT_EQ(t.row(25), std::string(80, ' '));
  EXPECT_TRUE(t.inPair(24, 1, 80, t.palette().normal));
}

TEST(MessageRows, KeptKitAndCursorComeBack) {
  TestModule t;
  setPosition(t.m, 7, 9);
  useValue(t.m);
  placeCursor(t.m, 7, 12);
  showCursor(t.m, CursorShape::block);
  // Position, colour and cursor are all changed after this, so a part that keepKit missed would
  // show below.
  const KeptKit kept = keepKit(t.m);
  clearMessageRow(t.m, 24);
  hideCursor(t.m);
  placeCursor(t.m, 24, 1);
  putBack(t.m, kept);
  EXPECT_EQ(t.m.kit.row, 7);
  EXPECT_EQ(t.m.kit.column, 9);
  EXPECT_EQ(test::attrOf(t.m.kit.colour), test::attrOf(t.palette().value));
  const ScreenBuffer& screen = t.console->screen;
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_EQ(screen.cursorShape, CursorShape::block);
  EXPECT_EQ(screen.cursorRow, 7);
  EXPECT_EQ(screen.cursorColumn, 12);
}

TEST(MessageRows, KeptRowsComeBackWithTheKit) {
  TestModule t;
  writeTextAt(t.m, 24, 1, "help line");
  setPosition(t.m, 25, 1);
  writeKeyText(t.m, "keys");
  // Moves the kit off the message rows before saving, so the 9 and 4 checked at the end can come
  // only from the saved copy.
  setPosition(t.m, 9, 4);
  const std::string row24 = t.row(24);
  const uint8_t keyAttr = t.attr(25, 1);
  const KeptMessageRows kept = keepMessageRows(t.m);
  clearMessageRows(t.m);
  writeTextAt(t.m, 24, 1, "a prompt over the rows");
  putBack(t.m, kept);
  EXPECT_EQ(t.row(24), row24);
  EXPECT_EQ(t.text(25, 1, 4), "keys");
  EXPECT_EQ(t.attr(25, 1), keyAttr);
  EXPECT_EQ(t.m.kit.row, 9);
  EXPECT_EQ(t.m.kit.column, 4);
}

}  // namespace
}  // namespace q7
