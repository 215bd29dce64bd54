// The main menu screen: "M a i n   M e n u" with the database, one entry per module and
// Exit, chosen with the choice list.
#pragma once

#include <optional>
#include <string>

#include "frame/module.h"
#include "mainmenu/modules.h"

namespace q7::mainmenu {

// Shows the menu and returns the module chosen, or nullopt for Exit (the entry or Esc).
// notice, when not empty, is shown on row 24 in the error pair until the next key.
std::optional<ModuleEntry> chooseModule(Module& m, int& current, const std::string& notice);

}  // namespace q7::mainmenu
