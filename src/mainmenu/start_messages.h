// The messages of a session's start (indexes left out or rebuilt, drives not mapped) shown
// on a screen of their own when there are several, so that none goes to standard error only.
#pragma once

#include <string>
#include <vector>

#include "frame/module.h"

namespace q7::mainmenu {

// Lists the messages from row 3, each wrapped to the screen's width, a page at a time with
// the "Press Enter to Continue" pause on row 25 after each page.
void showStartMessages(Module& m, const std::vector<std::string>& messages);

}  // namespace q7::mainmenu
