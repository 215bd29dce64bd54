/*
 * Drives the field and function pickers with key scripts and checks the box they draw, the text
 * they insert and the entry they start on next time. A choice goes into the caller's text at a
 * given position, and a PickerMemory passed to successive calls carries the starting entry from
 * one to the next. Where a script ends without a choice, KeyScriptExhausted breaks out of the
 * picker and leaves its box on the screen to be read.
 */
#include "frame/help_pickers.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "frame/kit.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::TestModule;

TEST(ListWindow, GeometryThatDoesNotFitIsReplaced) {
  // The values are top, left, height, width and a fifth that is not compared. The last column is
  // left + width - 1: 61 + 20 - 1 = 80 fits, 70 + 20 - 1 = 89 does not. The corner has limits of
  // its own too: top 21 with height 3 would end on row 23 and left 76 with width 4 on column 79,
  // yet both are replaced.
  const struct {
    ListWindow in;
    ListWindow out;
  } cases[] = {
      {{3, 30, 7, 18, 14}, {3, 30, 7, 18, 14}},
      {{3, 0, 7, 18, 14}, {3, 30, 7, 18, 14}},
      {{3, 76, 7, 4, 2}, {3, 30, 7, 4, 2}},
      {{0, 30, 7, 18, 14}, {3, 30, 7, 18, 14}},
      {{21, 30, 3, 18, 14}, {3, 30, 3, 18, 14}},
      {{3, 30, 7, 0, 14}, {3, 30, 7, 20, 14}},
      {{3, 70, 7, 20, 14}, {3, 30, 7, 20, 14}},  // would pass column 80
      {{3, 61, 7, 20, 14}, {3, 61, 7, 20, 14}},  // ends on column 80
      {{3, 30, 0, 18, 14}, {3, 30, 15, 18, 14}},
      {{15, 30, 12, 18, 14}, {3, 30, 15, 18, 14}},  // would pass row 25
  };
  for (const auto& c : cases) {
    const ListWindow w = correctedWindow(c.in);
    EXPECT_EQ(w.top, c.out.top);
    EXPECT_EQ(w.left, c.out.left);
    EXPECT_EQ(w.height, c.out.height);
    EXPECT_EQ(w.width, c.out.width);
  }
}

TEST(InsertAtCursor, AppendsPrependsOrInserts) {
  // The position counts the characters before the insertion, and one past the end is taken as the
  // end: 9 in "ABC" becomes 3, so the position afterwards is 3 + 2 = 5.
  const struct {
    const char* text;
    int position;
    const char* result;
    int after;
  } cases[] = {
      {"ABC", 0, "XYABC", 2}, {"ABC", 1, "AXYBC", 3}, {"ABC", 3, "ABCXY", 5},
      {"ABC", 9, "ABCXY", 5}, {"", 0, "XY", 2},
  };
  for (const auto& c : cases) {
    PickedItem p = insertAtCursor(c.text, c.position, "XY");
    EXPECT_EQ(p.text, c.result);
    EXPECT_EQ(p.position, c.after);
  }
}

void addFields(Module& m, int count) {
  // The module's field tables count from 1 and these arrays from 0, hence the i - 1. Fields after
  // the fifth are named by number, F6 onwards, all of type C.
  static const char* names[] = {"NAME", "CITY", "AMOUNT", "BORN", "MEMBER"};
  static const char types[] = {'C', 'C', 'N', 'D', 'L'};
  m.block.fieldCount = count;
  for (int i = 1; i <= count; ++i) {
    m.block.fieldNames[i] = i <= 5 ? names[i - 1] : "F" + std::to_string(i);
    m.block.fieldTypes[i] = i <= 5 ? types[i - 1] : 'C';
  }
}

TEST(PickFieldName, FiveFieldsInABoxOfSevenRows) {
  TestModule s("{Down}");
  addFields(s.m, 5);
  PickerMemory memory;
  // The script has no key left after Down, so the throw happens while the picker waits with its
  // box still drawn. Five entries and two borders make seven rows, 3 to 9.
  EXPECT_THROW(pickFieldName(s.m, memory, "X+", 2), KeyScriptExhausted);
  const ScreenBuffer& screen = s.console->screen;
  // The numbers are box-drawing characters of code page 437: 218, 191, 192 and 217 are the
  // corners, 205 the double top edge and 179 the sides.
  EXPECT_EQ(screen.at(3, 30).ch, 218);
  EXPECT_EQ(screen.at(3, 31).ch, 205);
  EXPECT_EQ(screen.at(3, 47).ch, 191);
  EXPECT_EQ(screen.at(4, 30).ch, 179);
  EXPECT_EQ(screen.at(4, 47).ch, 179);
  EXPECT_EQ(screen.at(9, 30).ch, 192);
  EXPECT_EQ(screen.at(9, 47).ch, 217);
  EXPECT_EQ(screen.at(10, 30).ch, ' ');
  EXPECT_EQ(s.text(4, 31, 16), " NAME      ,C   ");
  EXPECT_EQ(s.text(8, 32, 12), "MEMBER    ,L");
  EXPECT_TRUE(s.inPair(5, 32, 14, s.palette().highlight));  // the cursor after Down
  EXPECT_TRUE(s.inPair(4, 32, 14, s.palette().normal));
}

TEST(PickFieldName, ThirtyFieldsScrollInABoxOfFifteenRows) {
  TestModule s("{End}");
  addFields(s.m, 30);
  PickerMemory memory;
  EXPECT_THROW(pickFieldName(s.m, memory, "", 0), KeyScriptExhausted);
  EXPECT_EQ(s.console->screen.at(17, 30).ch, 192);
  // Rows 4 to 16 hold the entries, so with field 30 at the bottom the top one is 30 - 13 + 1 = 18.
  EXPECT_EQ(s.text(4, 32, 3), "F18");  // 13 entries show, the last at the bottom
  EXPECT_EQ(s.text(16, 32, 3), "F30");
  EXPECT_TRUE(s.inPair(16, 32, 14, s.palette().highlight));
}

TEST(PickFieldName, InsertsTheNameAndRemembersTheNextField) {
  // The five calls below share this script: Down and Enter take CITY, Enter takes AMOUNT, Esc
  // cancels, End and Enter take field 5, and the last Enter takes field 1. A call that read one
  // key more or less would shift the calls after it.
  TestModule s("{Down}{Enter}{Enter}{Esc}{End}{Enter}{Enter}");
  addFields(s.m, 5);
  writeTextAt(s.m, 3, 30, "under the box");
  PickerMemory memory;
  PickedItem p = pickFieldName(s.m, memory, "X+", 2);
  EXPECT_EQ(p.text, "X+CITY");
  EXPECT_EQ(p.position, 6);
  EXPECT_EQ(p.fieldNumber, 2);
  EXPECT_EQ(s.text(3, 30, 13), "under the box");  // the screen comes back
  p = pickFieldName(s.m, memory, "", 0);          // starts on the field after the last one chosen
  EXPECT_EQ(p.text, "AMOUNT");
  EXPECT_EQ(p.fieldNumber, 3);
  p = pickFieldName(s.m, memory, "A", 0);  // Esc leaves everything as it was
  EXPECT_EQ(p.text, "A");
  EXPECT_EQ(p.position, 0);
  EXPECT_EQ(p.fieldNumber, 0);
  p = pickFieldName(s.m, memory, "", 0);
  EXPECT_EQ(p.fieldNumber, 5);
  p = pickFieldName(s.m, memory, "", 0);  // after the last field, the first again
  EXPECT_EQ(p.fieldNumber, 1);
}

TEST(PickFunction, ABSGoesInAfterXPlus) {
  TestModule s("{Down*15}{Enter}{Enter}");
  PickerMemory memory;
  PickedItem p = pickFunction(s.m, memory, "X+", 2);
  EXPECT_EQ(p.text, "X+ABS(");
  EXPECT_EQ(p.position, 6);
  p = pickFunction(s.m, memory, "", 0);  // starts on the entry chosen before
  EXPECT_EQ(p.text, "ABS(");
}

TEST(PickFunction, ListWindowKeys) {
  // A fresh memory puts the bar on the first entry in each case. The bar stops at both ends
  // instead of wrapping: Up from the first stays on "+", and Down after End stays on "ZBLANK(".
  const struct {
    const char* keys;
    const char* inserted;
  } cases[] = {
      {"{Up}{Enter}", "+"},
      {"{PgDn}{Enter}", ".OR."},  // one box of 13 on
      {"{PgDn}{PgUp}{Enter}", "+"},
      {"{Down*12}{Enter}", ".AND."},
      {"{Space}{Tab}{ShiftTab}{F10}", "-"},
      {"{End}{Down}{Enter}", "ZBLANK("},
      {"{End}{Home}{Enter}", "+"},
      {"{Down*27}{Enter}", "DELETED()"},
      {"{Esc}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TestModule s(c.keys);
    PickerMemory memory;
    EXPECT_EQ(pickFunction(s.m, memory, "", 0).text, c.inserted);
  }
}

TEST(PickFunction, BoxAndLines) {
  TestModule s("{End}");
  PickerMemory memory;
  EXPECT_THROW(pickFunction(s.m, memory, "", 0), KeyScriptExhausted);
  const ScreenBuffer& screen = s.console->screen;
  EXPECT_EQ(screen.at(3, 15).ch, 218);
  EXPECT_EQ(screen.at(3, 74).ch, 191);
  EXPECT_EQ(screen.at(17, 15).ch, 192);
  EXPECT_EQ(screen.at(17, 74).ch, 217);
  // The borders are in columns 15 and 74 with a blank inside each, which leaves columns 17 to 72
  // for text. That is the 56 characters the loop below holds each help line to.
  EXPECT_EQ(s.text(16, 17, 56), "ZBLANK(  -- num to char, blank if 0; c=ZBLANK(n)        ");
  const auto& lines = functionHelpList();
  EXPECT_EQ(lines[0], "+        -- add/concatenate");
  EXPECT_EQ(lines[14], ".NOT.    -- logical NOT");
  EXPECT_EQ(lines[15], "ABS(     -- absolute value; n=ABS(n)");
  EXPECT_EQ(lines[19], "CDATE(   -- date in char YYYYMMDD format;  c=CDATE(d)");
  EXPECT_EQ(lines[55], "REPLICATE(  -- duplicates char expr; c=REPLICATE(c,n)");
  for (std::string_view line : lines) EXPECT_LE(line.size(), 56u) << line;
}

TEST(PickFunction, AbortKeyLeavesForTheMainMenu) {
  TestModule s("{Down}{Abort}");
  PickerMemory memory;
  // Abort ends the picker by exception, so the caller gets no PickedItem back.
  EXPECT_THROW(pickFunction(s.m, memory, "", 0), LeaveModule);
}

}  // namespace
}  // namespace q7
