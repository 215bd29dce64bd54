/*
 * Runs the margins screen on scripted keys and checks the layout it leaves behind, its return
 * value and its beeps, then what it draws. Each test fills in the printer block and the page
 * length first, because the screen takes its starting values and limits from them.
 */
#include "output/margins_screen.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace q7 {
namespace {

using test::PrintModule;

TEST(MarginsScreen, EntriesAndRefusals) {
  struct Case {
    const char* what;
    const char* keys;
    // A refused margin falls back to 6, or to 0 where 6 does not fit: on 10 lines with top 5, a
    // bottom of 7 is refused, and 6 + 5 = 11 is too much as well, so 0 is left.
    int pageLines;
    int defaultLeft;
    bool accepted;
    // Columns start at 72 less the default left margin, but not under 10: 20 gives 52, while 65
    // would give 7 and gives 10.
    int top, bottom, left, columns;
    int beeps;
  } cases[] = {
      {"start values", "{F10}", 66, 20, true, 6, 6, 20, 52, 0},
      {"columns at least 10", "{F10}", 66, 65, true, 6, 6, 65, 10, 0},
      {"a top margin of 70 on 66 lines", "70{Enter}{F10}", 66, 0, true, 6, 0, 0, 72, 1},
      {"a bottom margin of 60 under top 6", "{Enter}60{F10}", 66, 0, true, 6, 6, 0, 72, 1},
      {"bottom reset to 0 when 6 + top fills the page", "5{Enter}7{F10}", 10, 0, true, 5, 0, 0, 72,
       1},
      {"top reset to 0 on a page under 6 lines", "5{F10}", 4, 0, true, 0, 0, 0, 72, 1},
      {"page length 0 takes any margins", "99{Enter}99{F10}", 0, 0, true, 99, 99, 0, 72, 0},
      {"out of range values are edited again", "-1{Enter}3{Up}9{Enter}40{F10}", 66, 0, true, 3, 6,
       0, 40, 2},
      {"the left margin leaves the columns alone", "{Enter}{Enter}20{F10}", 66, 0, true, 6, 6, 20,
       72, 0},
      {"the field keys move and wrap",
       "{Tab}{Tab}{Tab}{Tab}8{ShiftTab}{ShiftTab}{Down}{Down}"
       "{Down}{Down}30{F10}",
       66, 0, true, 8, 6, 30, 72, 0},
      {"Esc keeps what was entered", "3{Enter}{Esc}", 66, 0, false, 3, 6, 0, 72, 0},
  };
  for (const auto& c : cases) {
    // A fresh module for each case keeps keys and beeps from carrying over.
    PrintModule p(c.keys);
    p.m.block.printer.defaultLeftMargin = c.defaultLeft;
    PageLayout layout;
    layout.pageLines = c.pageLines;
    // Esc returns false but the layout is still checked, since values entered before it stay.
    EXPECT_EQ(showMarginsScreen(p.m, layout), c.accepted) << c.what;
    EXPECT_EQ(layout.topMargin, c.top) << c.what;
    EXPECT_EQ(layout.bottomMargin, c.bottom) << c.what;
    EXPECT_EQ(layout.leftMargin, c.left) << c.what;
    EXPECT_EQ(layout.columns, c.columns) << c.what;
    EXPECT_EQ(p.beeps(), c.beeps) << c.what;
  }
}

TEST(MarginsScreen, ShowsItsHelpWhateverTheHelpLineSwitch) {
  PrintModule p("{Enter}");
  p.m.block.helpLine = 0;
  p.m.block.printer.defaultLeftMargin = 4;
  PageLayout layout;
  layout.pageLines = 66;
  // The script holds one key, so the second wait throws, with the bottom margin being edited.
  EXPECT_THROW(showMarginsScreen(p.m, layout), KeyScriptExhausted);
  ASSERT_EQ(p.backEnd->waits.size(), 2u);
  const std::string& second = p.backEnd->waits[1];
  // A snapshot row takes 81 characters, 80 cells and a separator, so row 6 starts at offset 405.
  auto row = [&](int r) { return second.substr((r - 1) * 81, 80); };
  EXPECT_EQ(row(1).find("P r i n t e r   M a r g i n s") != std::string::npos, true);
  EXPECT_EQ(row(6).substr(0, 38), "Number of lines for top margin     : 6");
  EXPECT_EQ(row(8).substr(0, 38), "Number of lines for bottom margin  : 6");
  EXPECT_EQ(row(10).substr(0, 38), "Number of columns for left margin  : 4");
  EXPECT_EQ(row(12).substr(0, 39), "Total number of columns to print   : 68");
  EXPECT_EQ(row(24).substr(0, 54), "Enter the number of lines leave at bottom of each page");
  EXPECT_EQ(row(25).substr(0, 11), "F10Continue");
  // The bottom margin's prompt is highlighted over 36 columns while it is edited.
  EXPECT_EQ(p.console->screen.at(8, 36).attr, attributeOf(0, 3));
  // The top margin's prompt is back to the normal attribute once Enter has left it.
  EXPECT_EQ(p.console->screen.at(6, 1).attr, attributeOf(7, 0));
}

}  // namespace
}  // namespace q7
