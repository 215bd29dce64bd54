// The main menu's search: Search Records takes a condition on the condition screen (the last
// one offered again), then the range screen chooses the records it tests, and the run writes
// the records that meet it, in walk order, as the database's search list; Clear Search List
// deletes the list.
#pragma once

#include <string>

#include "frame/module.h"

namespace q7::mainmenu {

// The whole search from the menu, on the database the menu opens for it and hands over again.
void searchRecords(Module& m);

// Deletes the search list; the notice for the menu.
std::string clearSearchList(Module& m);

}  // namespace q7::mainmenu
