/*
 * Runs the rules menu and sends each choice to the editor, the re-evaluation or the erase
 * question. The loop has no exit of its own: Esc in the menu ends in returnToMainMenu.
 */
#include "rules/rules_module.h"

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "rules/field_list.h"
#include "rules/reevaluate.h"
#include "rules/rules_state.h"
#include "rules/rules_store.h"

namespace q7 {

namespace {

// The menu choice: 1 Create/Edit, 2 Re-Evaluate, 3 Erase, 0 Esc.
int rulesMenu(Module& m) {
  HotLetterMenu menu;
  menu.screen = {"D a t a b a s e   R u l e s", {}, {{"Esc", "Main Menu"}}};
  // The order matters: the choice comes back as the entry's position from 1, and the switch in
  // runRulesModule relies on it.
  menu.entries = {
      {"Create/Edit Rules", 'C',
       "Create or Edit:  Calculated fields, Templates, Defaults, Lookups and other rules"},
      {"Re-Evaluate Rules", 'R',
       "Re-calculate formulas and case; Test Required entries, Ranges and Masks "},
      {"Erase Rules ", 'E', "Erase the rules for this database"},
  };
  menu.hotLettersShown = false;
  return chooseFromMenu(m, menu);
}

// Only Y erases; any other answer, Esc included, returns to the menu with rules and file
// untouched.
void eraseScreen(RulesState& state) {
  Module& m = state.m;
  drawScreen(m, {"E r a s e   R u l e s", {{6, 1, "Are you sure "}}, {}});
  if (askYesNo(m, 0) == 'Y') eraseRules(state);
}

}  // namespace

void runRulesModule(Module& m) {
  // Built once, outside the loop, so one state serves all choices.
  RulesState state(m);
  for (;;) {
    switch (rulesMenu(m)) {
      case 1: editFieldRules(state); break;
      case 2: reevaluateRules(state); break;
      case 3: eraseScreen(state); break;
      default: returnToMainMenu(m);
    }
  }
}

ModuleProgram rulesModule() { return {"Q7RULES", {}, runRulesModule}; }

}  // namespace q7
