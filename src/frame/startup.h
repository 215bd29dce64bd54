// Module start-up and the way back to the main menu.
#pragma once

#include "frame/module.h"

namespace q7 {

void useDataDirectory(Module& m);
void useProgramDirectory(Module& m);
[[noreturn]] void returnToMainMenu(Module& m);
[[noreturn]] void chainToMainMenu(Module& m);
void writeConfiguration(Module& m);
void updateReference(Module& m);

}  // namespace q7
