// The browse's orders in whole headless sessions: the primary index chosen with F9, record
// number order, the search list, and F7 finding a record in each.
#include <gtest/gtest.h>

#include "session.h"

namespace q7::test {
namespace {

const char* kRows = "NAME,QTY\nwasher,50\nbolt,10\nnut,100\nwheel,7\n";

// The record numbers of the browse's rows 3 on in the last screen.
std::string shownOrder(const EditSession& s) {
  std::string order;
  const Screen& screen = s.last.screens[s.last.screens.size() - 2];  // before the last Esc
  for (int row = 2; row < 22; ++row) {
    const std::string number = trimmed(screen[static_cast<std::size_t>(row)].substr(0, 5));
    if (number.empty()) break;
    order += number.substr(number.find_last_of(' ') + 1) + " ";
  }
  return order;
}

TEST(BrowseOrder, F9ChoosesTheOrderAndF7Finds) {
  struct Case {
    const char* what;
    const char* keys;
    const char* order;
    const char* found;  // the form's row 2 after F7 and Enter
  } cases[] = {
      {"record number order", "{F7}3{Enter}{Enter}", "1 2 3 4 ", "Record 3"},
      {"the index", "{F9}B{F7}w{Enter}{Enter}", "2 3 1 4 ", "Record 1"},
      {"the index, a longer partial key", "{F9}B{F7}wh{Enter}{Enter}", "2 3 1 4 ", "Record 4"},
      {"the index, moving after F7", "{F9}B{F7}n{Enter}{Down}{Enter}", "2 3 1 4 ", "Record 1"},
      {"the index, then back to record numbers", "{F9}B{F9}A{End}{Enter}", "1 2 3 4 ", "Record 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditSession s;
    s.create("NAME C 10, QTY N 5", kRows);
    s.index("NAME", "NAME");
    ASSERT_EQ(s.run(std::string(c.keys) + "{Esc}{Esc}"), 0) << s.last.errors;
    EXPECT_EQ(shownOrder(s), c.order);
    ASSERT_GE(s.last.screens.size(), 3u);
    // The record under the bar is the one the form opens on: the screen before the form's Esc.
    const Screen& form = s.last.screens[s.last.screens.size() - 3];
    EXPECT_EQ(trimmed(form[1]), c.found) << trimmed(form[0]);
  }
}

// A selected search list is the order, and a record saved keeps its place in it.
TEST(BrowseOrder, TheSearchListIsTheOrder) {
  EditSession s;
  s.create("NAME C 10, QTY N 5", kRows);
  s.index("NAME", "NAME");
  std::string list;
  for (uint16_t v : {3, 3, 4, 1}) list += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  s.suite.write("PARTS.SLT", list);
  // The bar stays on record 1 when the order changes: Home goes to the list's first.
  ASSERT_EQ(s.run("{F9}C{Home}{Down}{Enter}{Down}99{F10}{Esc}"), 0) << s.last.errors;
  EXPECT_EQ(shownOrder(s), "3 4 1 ");
  EXPECT_EQ(s.rows()[3], "4| |wheel|99");
  EXPECT_TRUE(s.indexesCheck());
}

}  // namespace
}  // namespace q7::test
