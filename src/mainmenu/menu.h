// The main menu screen: "M a i n   M e n u" with the database, one entry per module, the
// search list's two entries and Exit, chosen with the choice list.
#pragma once

#include <optional>
#include <string>

#include "frame/module.h"
#include "mainmenu/modules.h"

namespace q7::mainmenu {

// What the menu's choice asks for.
struct MenuChoice {
  enum class Action { startModule, searchRecords, clearSearchList, exit };
  Action action = Action::exit;
  ModuleEntry module;  // startModule: the module chosen
};

// Shows the menu and returns the choice (exit for the Exit entry or Esc). notice, when not
// empty, is shown on row 24 in the error pair until the next key.
MenuChoice chooseFromMainMenu(Module& m, int& current, const std::string& notice);

}  // namespace q7::mainmenu
