/*
 * Draws the index manager's menu, runs the screen for the chosen entry and comes back to the menu
 * when that screen returns. One IndexState lives for the whole run, so the screens that take it
 * share its field tables and picker memory, and the menu opens again on the entry used last. Esc
 * at the menu leads to the main menu.
 */
#include "indexes/index_module.h"

#include <string_view>

#include "frame/choice_list.h"
#include "frame/kit.h"
#include "frame/startup.h"
#include "indexes/create_index.h"
#include "indexes/index_state.h"
#include "indexes/rebuild_indexes.h"
#include "indexes/remove_index.h"
#include "indexes/select_index.h"
#include "select/primary_index_screen.h"

namespace q7 {

namespace {

struct MenuItem {
  std::string_view text;
  std::string_view help;
};

// The order matters: the hot letters in indexMenu and the case numbers in runIndexModule both
// follow these entries by position.
constexpr MenuItem kItems[] = {
    {"Primary Index Selection", "Choose one of the indexes as the Primary Index"},
    {"Create an Index", "Create a new Index file"},
    {"Erase an Index", "Erase an Index file"},
    {"Update Indexes", "Re-build all or selected Indexes"},
    {"Select an Index", "Add an external Index to the index list"},
    {"De-Select an Index", "Remove an Index from the index list"},
};
constexpr int kItemCount = sizeof(kItems) / sizeof(kItems[0]);
constexpr int kFirstRow = 6;
constexpr int kColumn = 27;

// The entry chosen (from 1), or 0 after Esc.
int indexMenu(IndexState& state) {
  Module& m = state.m;
  clearScreen(m);
  showTitle(m, "D a t a b a s e   I n d e x   O p t i o n s");
  showRuleLine(m);
  setPosition(m, 25, 1);
  showKey(m, "Esc", "Main menu");
  useNormal(m);
  ChoiceList list;
  int widest = 0;
  for (int i = 0; i < kItemCount; ++i) {
    setPosition(m, kFirstRow + 2 * i, kColumn);
    writeHotText(m, kItems[i].text);
    list.itemHelp.emplace_back(kItems[i].help);
    widest = std::max(widest, static_cast<int>(kItems[i].text.size()));
  }
  list.itemCount = kItemCount;
  list.firstRow = kFirstRow;
  list.rowStep = 2;
  list.firstColumn = kColumn;
  list.barWidth = widest;
  list.hotLetters = "PCEUSD";
  list.current = state.menuEntry;
  list.options = choice::kHotLetters | choice::kStartEntry | choice::kBarWidth;
  const ChoiceResult chosen = chooseFromList(m, list);
  // Chosen numbers count from 1 and menuEntry from 0, so Create (2) stores 1. Esc gives 0 and
  // leaves the remembered entry alone.
  if (chosen.chosenNumber > 0) state.menuEntry = chosen.chosenNumber - 1;
  return chosen.chosenNumber;
}

}  // namespace

void runIndexModule(Module& m) {
  IndexState state(m);
  for (;;) {
    switch (indexMenu(state)) {
      case 1:
        selectPrimaryIndex(m);
        // The primary index is saved with the list, so the list is written once its screen
        // returns, whether or not the choice changed.
        saveIndexList(m);
        break;
      case 2: createIndex(state); break;
      case 3: removeIndex(state, RemoveKind::erase); break;
      case 4: rebuildIndexes(state); break;
      case 5: selectIndex(state); break;
      case 6: removeIndex(state, RemoveKind::deselect); break;
      default: returnToMainMenu(m);
    }
  }
}

ModuleProgram indexModule() { return {"Q7INDEX", hideCursor, runIndexModule}; }

}  // namespace q7
