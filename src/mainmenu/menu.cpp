#include "mainmenu/menu.h"

#include <vector>

#include "base/failure.h"
#include "frame/choice_list.h"
#include "frame/kit.h"

namespace q7::mainmenu {

namespace {

constexpr int kFirstRow = 6;
constexpr int kLastRow = 21;  // above the rule line, with a row between
constexpr int kColumn = 30;
constexpr int kBarWidth = 20;
// One an entry, in menu order (the modules, the search list's entries, then Exit), each
// entry's own: Form Letters, Statistics, Input Forms and Exit by their first letter, Field
// Rules and Field Calculations (whose F is Form Letters') by their second word's, Indexes
// (whose I is Input Forms') by its X, Edit Records (whose E is Exit's) by its D, Search
// Records by its H, Clear Search List by its L.
constexpr const char* kHotLetters = "FRXCSIDHLE";

// The entries after the modules' and before Exit.
constexpr std::string_view kSearchEntries[] = {"Search Records", "Clear Search List"};
constexpr int kSearchEntryCount = 2;

int entryCount() { return static_cast<int>(moduleEntries().size()) + kSearchEntryCount + 1; }

// Two rows an entry while they fit, else one.
int rowStep() { return kFirstRow + 2 * (entryCount() - 1) <= kLastRow ? 2 : 1; }

const std::vector<std::string>& itemHelp() {
  static const std::vector<std::string> help = {
      "Print form letters from the records of the database",
      "Define and apply the rules of the fields",
      "Create, select, erase and rebuild the indexes",
      "Update a field of every record with an equation",
      "Count, lowest, highest, sum and average of fields",
      "Print records onto input forms",
      "Browse, edit, add and delete the records",
      "Make the search list: the records that meet a condition",
      "Delete the search list",
      "Leave the program",
  };
  return help;
}

void drawMenu(Module& m, const std::string& notice) {
  clearScreen(m);
  showTitle(m, "M a i n   M e n u");
  setPosition(m, 3, 1);
  useNormal(m);
  writeText(m, "Database : ");
  writeValue(m, m.block.databaseName);
  useNormal(m);
  writeText(m, "   Records : ");
  writeValue(m, std::to_string(m.block.recordCount));
  if (m.block.searchListState != 0) {
    useNormal(m);
    writeText(m, "   Search List : ");
    writeValue(m, "available");
  }
  int row = kFirstRow;
  int entry = 0;
  auto drawEntry = [&](std::string_view text) {
    writeTextAt(m, row, kColumn, text);
    setPosition(m, row, kColumn);
    recolourHot(m, kBarWidth, kHotLetters[entry++]);
    row += rowStep();
  };
  for (const ModuleEntry& module : moduleEntries()) drawEntry(module.menuText);
  for (std::string_view entry : kSearchEntries) drawEntry(entry);
  drawEntry("Exit");
  showRuleLine(m);
  setPosition(m, 25, 1);
  showKey(m, "RETURN", "Start   ");
  showKey(m, "Esc", "Exit");
  if (!notice.empty()) {
    setPosition(m, 24, 1);
    writeError(m, notice.substr(0, kScreenColumns));
  }
  useNormal(m);
  hideCursor(m);
}

}  // namespace

MenuChoice chooseFromMainMenu(Module& m, int& current, const std::string& notice) {
  const int entries = entryCount();
  const int modules = static_cast<int>(moduleEntries().size());
  for (;;) {
    drawMenu(m, notice);
    ChoiceList list;
    list.itemCount = entries;
    list.firstRow = kFirstRow;
    list.rowStep = rowStep();
    list.firstColumn = kColumn;
    list.barWidth = kBarWidth;
    list.current = (current >= 0 && current < entries) ? current : 0;
    list.itemHelp = itemHelp();
    list.hotLetters = kHotLetters;
    list.markHotLetterItself = true;
    list.homeEndToEnds = true;
    list.options = choice::kStartEntry | choice::kBarWidth | choice::kHotLetters |
                   (notice.empty() ? 0 : choice::kNoHelp);
    try {
      const ChoiceResult result = chooseFromList(m, list);
      current = list.current;
      const int chosen = result.chosenNumber;
      if (result.lastKey == keys::kEsc || chosen == entries) return {};
      if (chosen >= 1 && chosen <= modules)
        return {MenuChoice::Action::startModule, moduleEntries()[chosen - 1]};
      if (chosen == modules + 1) return {MenuChoice::Action::searchRecords, {}};
      if (chosen == modules + 2) return {MenuChoice::Action::clearSearchList, {}};
    } catch (const LeaveModule&) {
      // The abort key on the main menu itself: the menu is shown again.
    } catch (const Failure&) {
      // The way back to the menu could not make the program directory current: the menu
      // does not need it.
    }
  }
}

}  // namespace q7::mainmenu
