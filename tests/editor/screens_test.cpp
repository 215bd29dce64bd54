// Whole screens as the user sees them, read from screen dumps: the rows that matter are
// compared in full (trailing blanks aside), so a text one column off shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/help_pickers.h"
#include "frame/pickers.h"
#include "platform/screen.h"
#include "support/test_module.h"

namespace q7 {
namespace {

namespace fs = std::filesystem;
using test::TestModule;

struct Row {
  int row;
  std::string text;  // UTF-8, trailing blanks left off
};

// Repeats a whole string because a box character takes several bytes in UTF-8, which the fill
// constructor of std::string cannot repeat.
std::string repeated(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The rows of the dump, trailing blanks removed.
std::vector<std::string> dumpRows(const ScreenBuffer& screen) {
  // Reading stops after kScreenRows lines, so anything the dump holds beyond them is ignored. A
  // blank row comes out as an empty string, which is how the tables below state that a row must be
  // empty.
  std::istringstream in(screenDump(screen));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line) && rows.size() < kScreenRows;) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

void expectRows(const ScreenBuffer& screen, const std::vector<Row>& expected) {
  const std::vector<std::string> rows = dumpRows(screen);
  // Guards the indexing below, which turns the screen's row numbers from 1 into vector indexes
  // from 0. A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kScreenRows));
  for (const Row& r : expected) EXPECT_EQ(rows[r.row - 1], r.text) << "row " << r.row;
}

TEST(Screens, DriveAndPathWhileThePathIsEdited) {
  TestModule s("{Enter}");
  fs::create_directories(s.m.drives.roots['C' - 'A'] / "LETTERS");
  EXPECT_THROW(chooseDriveAndPath(s.m, {"C:", "\\LETTERS\\", "Drive help", "Path help"}),
               KeyScriptExhausted);
  // The path field runs from column 10 to 73, which is 64 cells: the 9 characters of "\LETTERS\"
  // and 55 underscores. A change of the field's width or of the starting path alters that count.
  expectRows(s.console->screen, {{1, "                         D r i v e   S e l e c t i o n"},
                                 {2, ""},
                                 {6, "Drive  : C"},
                                 {7, ""},
                                 {8, "Path   : \\LETTERS\\" + std::string(55, '_')},
                                 {22, ""},
                                 {24, "Path help"},
                                 {25, "F10Continue"}});
}

TEST(Screens, SecondPageOfLetteredFiles) {
  TestModule s("{PgDn}");
  const fs::path c = s.m.drives.roots['C' - 'A'];
  for (char l = 'A'; l <= 'Z'; ++l)
    test::writeFile(c / (std::string("Q7.PT") + l),
                    std::string("Driver ") + l + std::string(70, '-') + "\r\n");
  LetterFilePicker picker{"Q7", "PT", "Printer", "Select", "P r i n t e r   S e l e c t i o n",
                          true};
  EXPECT_THROW(pickLetterFile(s.m, picker), KeyScriptExhausted);
  // The description starts in column 20, which leaves 61 cells. "Driver P" takes 8 of them, so 53
  // of the 70 dashes remain and nothing runs on into the next row.
  const std::string cut(53, '-');  // the first line ends at column 80
  expectRows(s.console->screen, {{1, "                       P r i n t e r   S e l e c t i o n"},
                                 {3, ""},
                                 {4, "         P..       Driver P" + cut},
                                 {14, "         Z..       Driver Z" + cut},
                                 {15, ""},
                                 {18, ""},
                                 {21, "                   Select Printer  [A-Z]"},
                                 {24, "Press the letter of the Printer to select"},
                                 {25, "F9Select Default Form  PgUpMore"}});
}

TEST(Screens, FieldnamesBox) {
  TestModule s("{Down}");
  s.m.block.fieldCount = 3;
  const char* names[] = {"NAME", "AMOUNT", "BORN"};
  const char types[] = {'C', 'N', 'D'};
  for (int i = 1; i <= 3; ++i) {
    s.m.block.fieldNames[i] = names[i - 1];
    s.m.block.fieldTypes[i] = types[i - 1];
  }
  PickerMemory memory;
  EXPECT_THROW(pickFieldName(s.m, memory, "", 0), KeyScriptExhausted);
  // Three entries and two borders take rows 3 to 7, and the empty rows 2 and 8 show that the box
  // ends there. The dump holds characters without colours, so the bar that Down moved does not
  // appear in it.
  expectRows(s.console->screen, {{2, ""},
                                 {3, "                             ┌════════════════┐"},
                                 {4, "                             │ NAME      ,C   │"},
                                 {5, "                             │ AMOUNT    ,N   │"},
                                 {6, "                             │ BORN      ,D   │"},
                                 {7, "                             └════════════════┘"},
                                 {8, ""}});
}

TEST(Screens, FunctionsBox) {
  // Each PgDn moves the bar by the 13 entries of the box, so five reach entry 65, counted from 0.
  // It ends up on the bottom row, 16, which puts entry 65 - 12 = 53 on row 4 and entry 55,
  // REPLICATE, on row 6. Adding or removing a function before these shifts the expected rows.
  TestModule s("{PgDn*5}");
  PickerMemory memory;
  EXPECT_THROW(pickFunction(s.m, memory, "", 0), KeyScriptExhausted);
  expectRows(s.console->screen,
             {{3, "              ┌" + repeated("═", 58) + "┐"},
              {4, "              │ RECNO()  -- record number; n=RECNO()                     │"},
              {6, "              │ REPLICATE(  -- duplicates char expr; c=REPLICATE(c,n)    │"},
              {16, "              │ TRIM(    -- remove trailing blanks; c=TRIM(c)            │"},
              {17, "              └" + repeated("═", 58) + "┘"},
              {18, ""}});
}

}  // namespace
}  // namespace q7
