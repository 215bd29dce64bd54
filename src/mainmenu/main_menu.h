// The main menu program q7: opens the database, fills the hand-over block, shows the menu
// and starts the chosen module in its place; a module that returns starts q7 again with the
// block (`q7 --handover FILE`), and the menu is shown again. With --module the module is
// started at once and the session ends when it returns.
//
// Exit statuses: 0 the session ended, 1 the settings could not be saved at its end, 2 a
// bad option or a database that cannot be used, 3 the headless key script ran out.
#pragma once

namespace q7::mainmenu {

inline constexpr int kExitNotSaved = 1;

int runMainMenu(int argc, const char* const* argv);

}  // namespace q7::mainmenu
