/*
 * Offers the access orders as a lettered menu and writes the choice into the handover block. Entry
 * 0 is record number order, the indexes follow under their own numbers, and the search list, when
 * offered, comes last, so an entry number below the search list is the primaryIndex value itself.
 * The index and search list selection changes only after the menu has returned a choice.
 */
#include "select/primary_index_screen.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "select/primary_key.h"

namespace q7 {

namespace {

// An entry's number picks its letter: 0 is A, index 1 is B. choiceOf does not check the range, so
// the string must be as long as the longest menu.
constexpr std::string_view kChoiceLetters = "ABCDEFGH";
constexpr int kFirstRow = 6;
constexpr int kRowStep = 2;
constexpr int kColumn = 20;
constexpr std::size_t kShownExpression = 50;
constexpr std::size_t kLabelLength = 20;

// An entry: its letter and two dots, then the text.
MenuEntry choiceOf(int entry, std::string_view text, std::string help) {
  const char letter = kChoiceLetters[static_cast<std::size_t>(entry)];
  return {std::string(1, letter) + "..", letter, std::move(help), " " + std::string(text)};
}

}  // namespace

void selectPrimaryIndex(Module& m) {
  HandoverBlock& b = m.block;
  HotLetterMenu menu;
  menu.screen.title = "S e l e c t   P r i m a r y   I n d e x";
  menu.firstRow = kFirstRow;
  menu.rowStep = kRowStep;
  menu.column = kColumn;
  // Element 0 stays empty and stands for record number order, so expressions[i] belongs to index i
  // and choosing entry 0 gives an empty label.
  std::vector<std::string> expressions(1);
  menu.entries.push_back(choiceOf(0, "Record Number", "Access records in entered order"));
  const int indexes = std::min(b.indexCount, kMaxIndexes);
  for (int i = 1; i <= indexes; ++i) {
    expressions.push_back(describeIndex(m, i).expression);
    menu.entries.push_back(choiceOf(
        i, std::string_view(expressions[static_cast<std::size_t>(i)]).substr(0, kShownExpression),
        "Access records using the index: " + b.indexNames[static_cast<std::size_t>(i)]));
  }
  const bool offerSearchList = b.searchListState != 0;
  const int searchListEntry = indexes + 1;
  if (offerSearchList)
    menu.entries.push_back(
        choiceOf(searchListEntry, "Search List", "Access records using the Search list"));

  // A stored index number above the count starts on the last index: 7 with 3 indexes starts at 3.
  const int start = (b.searchListState == 1 && offerSearchList)
                        ? searchListEntry
                        : std::clamp(b.primaryIndex, 0, indexes);
  const int chosen = chooseFromMenu(m, menu, start);
  if (chosen == 0) return;

  const int entry = chosen - 1;
  // primaryIndex and its label are left as they were.
  if (offerSearchList && entry == searchListEntry) {
    b.searchListState = 1;
    return;
  }
  b.primaryIndex = entry;
  b.primaryIndexLabel = expressions[static_cast<std::size_t>(entry)].substr(
      0, std::min(kLabelLength, expressions[static_cast<std::size_t>(entry)].size()));
  // -1 is nonzero, so the search list is still offered next time but is no longer the starting
  // entry.
  if (b.searchListState == 1) b.searchListState = -1;
}

}  // namespace q7
