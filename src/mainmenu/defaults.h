// What only the main menu sets in the hand-over block: the palette, the key table, the
// record manager's error texts, the expression language's tables, the words of amounts,
// and the behaviour settings.
#pragma once

#include "base/handover.h"

namespace q7::mainmenu {

Palette defaultPalette();
KeyTable defaultKeyTable();
void setMainMenuDefaults(HandoverBlock& block);

}  // namespace q7::mainmenu
