#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mainmenu/menu.h"
#include "support/session.h"
#include "support/test_module.h"

namespace q7::test {
namespace {

constexpr int kEntries =
    10;  // the five modules, Statistics, Edit Records, Search Records, Clear Search List and Exit

// The entry the menu gives for the keys: its text, "Exit" for the Exit entry or Esc.
std::string chosen(std::string_view keys) {
  TestModule t(keys);
  int current = 0;
  using Action = mainmenu::MenuChoice::Action;
  const mainmenu::MenuChoice choice = mainmenu::chooseFromMainMenu(t.m, current, "");
  switch (choice.action) {
    case Action::startModule: return std::string(choice.module.menuText);
    case Action::searchRecords: return "Search Records";
    case Action::clearSearchList: return "Clear Search List";
    case Action::exit: break;
  }
  return "Exit";
}

// Each entry shows one letter in the hot-letter pair, a letter of its own, and typing it in
// either case chooses that entry, whichever entry the bar is on.
TEST(MainMenu, EachEntryHasAHotLetterOfItsOwnShownInItsText) {
  TestModule t("{Esc}");
  int current = 0;
  mainmenu::chooseFromMainMenu(t.m, current, "");
  std::vector<int> rows;
  for (int row = 6; row < 23; ++row)
    if (!trimmed(t.text(row, 30, 20)).empty()) rows.push_back(row);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries));
  std::set<char> letters;
  for (int row : rows) {
    const std::string text = trimmed(t.text(row, 30, 20));
    std::string hot;
    for (int column = 30; column < 50; ++column)
      if (t.attr(row, column) == attrOf(t.palette().keyText)) hot += t.text(row, column, 1);
    ASSERT_EQ(hot.size(), 1u) << text;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(hot[0])));
    EXPECT_TRUE(letters.insert(letter).second) << text << ": " << letter;
    for (const std::string& key :
         {std::string(1, letter), std::string(1, hot[0] | 0x20), "{End}" + std::string(1, letter)})
      EXPECT_EQ(chosen(key), text) << key;
  }
  // Input Forms by its I, Indexes by the X of its name, Form Letters by its F.
  EXPECT_EQ(chosen("i"), "Input Forms");
  EXPECT_EQ(chosen("x"), "Indexes");
  EXPECT_EQ(chosen("f"), "Form Letters");
  EXPECT_EQ(chosen("h"), "Search Records");
  EXPECT_EQ(chosen("l"), "Clear Search List");
}

}  // namespace
}  // namespace q7::test
