/*
 * Shows a fixed notice and then reads keys until one of them leads to the main menu.
 */
#include "frame/placeholder_module.h"

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"

namespace q7 {

void runPlaceholderModule(Module& m, std::string_view title) {
  drawScreen(m, {std::string(title),
                 {{6, 1, "This module is not built yet.", TextRole::warning}},
                 {{"Esc", "Main menu"}}});
  hideCursor(m);
  for (;;) {
    const Key key = readKey(m);
    // returnToMainMenu throws LeaveModule, which is what ends this endless loop.
    if (key == keys::kEsc) returnToMainMenu(m);
    if (isAbortKey(m, key)) abortToMainMenu(m);
  }
}

}  // namespace q7
