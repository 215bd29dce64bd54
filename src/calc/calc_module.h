// The field calculations and statistics module: its menu (field calculations, case
// conversion), or the statistics at once when the main menu started it with startOption 1.
#pragma once

#include "frame/module.h"

namespace q7 {

// The module's body after startModule; leaves for the main menu.
void runCalcModule(Module& m);

}  // namespace q7
