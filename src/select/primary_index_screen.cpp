/*
 * Draws the possible record orders as a lettered list and stores the user's choice in the handover
 * block. Entry 0 is record number order, entries 1 to indexes are the indexes under their own
 * numbers, and the search list, if offered, comes last. Because of this numbering an entry can be
 * stored directly as primaryIndex. The expressions collected while drawing also supply the label
 * stored at the end.
 */
#include "select/primary_index_screen.h"

#include <string>
#include <vector>

#include "frame/choice_list.h"
#include "frame/kit.h"
#include "select/primary_key.h"

namespace q7 {

namespace {

// Entry n takes letter n, so record number, kMaxIndexes indexes and the search list together must
// not exceed these eight.
constexpr std::string_view kChoiceLetters = "ABCDEFGH";
constexpr int kFirstRow = 6;
constexpr int kRowStep = 2;
constexpr int kColumn = 20;
constexpr std::size_t kShownExpression = 50;
constexpr std::size_t kLabelLength = 20;

void drawChoice(Module& m, int entry, std::string_view text) {
  setPosition(m, kFirstRow + kRowStep * entry, kColumn);
  useNormal(m);
  // The letter in the key-text pair from the start, as the choice list draws an entry the
  // bar has left.
  writeHotText(m, std::string(1, kChoiceLetters[static_cast<std::size_t>(entry)]) + ".. ");
  writeText(m, text);
}

}  // namespace

void selectPrimaryIndex(Module& m) {
  HandoverBlock& b = m.block;
  clearScreen(m);
  showTitle(m, "S e l e c t   P r i m a r y   I n d e x");
  showRuleLine(m);

  ChoiceList list;
  // The empty first element stands for record number order, so that expressions[i] belongs to
  // index i and choosing entry 0 stores an empty label.
  std::vector<std::string> expressions(1);
  drawChoice(m, 0, "Record Number");
  list.itemHelp.push_back("Access records in entered order");
  const int indexes = std::min(b.indexCount, kMaxIndexes);
  for (int i = 1; i <= indexes; ++i) {
    expressions.push_back(describeIndex(m, i).expression);
    drawChoice(m, i, std::string_view(expressions[static_cast<std::size_t>(i)]).substr(0, kShownExpression));
    list.itemHelp.push_back("Access records using the index: " + b.indexNames[static_cast<std::size_t>(i)]);
  }
  const bool offerSearchList = b.searchListState != 0;
  const int searchListEntry = indexes + 1;
  if (offerSearchList) {
    drawChoice(m, searchListEntry, "Search List");
    list.itemHelp.push_back("Access records using the Search list");
  }

  list.itemCount = static_cast<int>(list.itemHelp.size());
  list.firstRow = kFirstRow;
  list.rowStep = kRowStep;
  list.firstColumn = kColumn;
  list.hotLetters = std::string(kChoiceLetters.substr(0, static_cast<std::size_t>(list.itemCount)));
  // The bar starts on the order now in use; the clamp keeps it on an existing entry if
  // primaryIndex is above the number of indexes.
  list.current = (b.searchListState == 1 && offerSearchList)
                     ? searchListEntry
                     : std::clamp(b.primaryIndex, 0, indexes);
  list.options = choice::kHotLetters | choice::kStartEntry;
  const ChoiceResult chosen = chooseFromList(m, list);
  // Chosen numbers start at 1, and 0 means that nothing was chosen.
  if (chosen.chosenNumber == 0) return;

  const int entry = chosen.chosenNumber - 1;
  if (offerSearchList && entry == searchListEntry) {
    // primaryIndex and its label stay as they were, so the index order is still known when the
    // search list is given up.
    b.searchListState = 1;
    return;
  }
  b.primaryIndex = entry;
  b.primaryIndexLabel = expressions[static_cast<std::size_t>(entry)].substr(
      0, std::min(kLabelLength, expressions[static_cast<std::size_t>(entry)].size()));
  // Only a selected list (1) is turned back. The value -1 is not 0, so the list is offered again
  // next time, while 0 stays unavailable.
  if (b.searchListState == 1) b.searchListState = -1;
}

}  // namespace q7
