/*
 * Shows the index menu over and over and passes each choice to the routine that carries it out.
 * One IndexState serves the whole run, so the remembered menu entry and picker entries outlast a
 * single choice.
 */
#include "indexes/index_module.h"

#include <string_view>

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "indexes/create_index.h"
#include "indexes/index_state.h"
#include "indexes/rebuild_indexes.h"
#include "indexes/remove_index.h"
#include "indexes/select_index.h"
#include "select/primary_index_screen.h"

namespace q7 {

namespace {

// The entry chosen (from 1), or 0 after Esc; the bar starts on the entry chosen last.
int indexMenu(IndexState& state) {
  HotLetterMenu menu;
  menu.screen = {"D a t a b a s e   I n d e x   O p t i o n s", {}, {{"Esc", "Main menu"}}};
  menu.column = 27;
  menu.entries = {
      {"Primary Index Selection", 'P', "Choose one of the indexes as the Primary Index"},
      {"Create an Index", 'C', "Create a new Index file"},
      {"Erase an Index", 'E', "Erase an Index file"},
      {"Update Indexes", 'U', "Re-build all or selected Indexes"},
      {"Select an Index", 'S', "Add an external Index to the index list"},
      {"De-Select an Index", 'D', "Remove an Index from the index list"},
  };
  const int chosen = chooseFromMenu(state.m, menu, state.menuEntry);
  // The menu counts from 1 and menuEntry from 0: "Erase an Index" returns 3 and is kept as 2. Esc
  // returns 0 and leaves the remembered entry alone.
  if (chosen > 0) state.menuEntry = chosen - 1;
  return chosen;
}

}  // namespace

void runIndexModule(Module& m) {
  IndexState state(m);
  for (;;) {
    // The case numbers are the positions of the entries in indexMenu, so reordering that list
    // means renumbering here.
    switch (indexMenu(state)) {
      case 1:
        selectPrimaryIndex(m);
        saveIndexList(m);
        break;
      case 2: createIndex(state); break;
      case 3: removeIndex(state, RemoveKind::erase); break;
      case 4: rebuildIndexes(state); break;
      case 5: selectIndex(state); break;
      case 6: removeIndex(state, RemoveKind::deselect); break;
      // Esc arrives here as 0; the loop has no exit of its own.
      default: returnToMainMenu(m);
    }
  }
}

ModuleProgram indexModule() { return {"Q7INDEX", hideCursor, runIndexModule}; }

}  // namespace q7
