// The stand-in body of a module that is not built yet: its title, a one-line notice, and
// Esc back to the main menu.
#pragma once

#include <string_view>

#include "frame/module.h"

namespace q7 {

void runPlaceholderModule(Module& m, std::string_view title);

}  // namespace q7
