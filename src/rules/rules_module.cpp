/*
 * Shows the rules menu and runs the part chosen, over and over, on one RulesState. The state lasts
 * as long as the module runs, so the position in the field list and the pickers' memory carry over
 * from one choice to the next. The loop has no exit of its own: leaving it rests on
 * returnToMainMenu.
 */
#include "rules/rules_module.h"

#include "frame/choice_list.h"
#include "frame/kit.h"
#include "frame/startup.h"
#include "rules/field_list.h"
#include "rules/reevaluate.h"
#include "rules/rules_state.h"
#include "rules/rules_store.h"

namespace q7 {

namespace {

constexpr std::string_view kCreateItem = "Create/Edit Rules";
constexpr std::string_view kEvaluateItem = "Re-Evaluate Rules";
constexpr std::string_view kEraseItem = "Erase Rules ";

// The menu choice: 1 Create/Edit, 2 Re-Evaluate, 3 Erase, 0 Esc.
int rulesMenu(Module& m) {
  clearScreen(m);
  hideCursor(m);
  showTitle(m, "D a t a b a s e   R u l e s");
  showRuleLine(m);
  writeTextAt(m, 6, 25, kCreateItem);
  writeTextAt(m, 8, 25, kEvaluateItem);
  writeTextAt(m, 10, 25, kEraseItem);
  setPosition(m, 25, 1);
  showKey(m, "Esc", "Main Menu");
  useNormal(m);
  ChoiceList list;
  list.itemCount = 3;
  // First row, step and column must match the places where the items were written above: rows 6, 8
  // and 10 at column 25.
  list.firstRow = 6;
  list.rowStep = 2;
  list.firstColumn = 25;
  list.barWidth = static_cast<int>(kCreateItem.size());
  // In the order of the items: C gives 1, R gives 2 and E gives 3, the numbers runRulesModule
  // switches on.
  list.hotLetters = "CRE";
  list.itemHelp = {"Create or Edit:  Calculated fields, Templates, Defaults, Lookups and other rules",
                   "Re-calculate formulas and case; Test Required entries, Ranges and Masks ",
                   "Erase the rules for this database"};
  list.options = choice::kHotLetters | choice::kBarWidth;
  return chooseFromList(m, list).chosenNumber;
}

void eraseScreen(RulesState& state) {
  Module& m = state.m;
  clearScreen(m);
  showTitle(m, "E r a s e   R u l e s");
  showRuleLine(m);
  setPosition(m, 6, 1);
  writeText(m, "Are you sure ");
  // An answer other than Y leaves the table and the file as they are.
  if (askYesNo(m, 0) == 'Y') eraseRules(state);
}

}  // namespace

void runRulesModule(Module& m) {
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
