/*
 * Shows a fixed notice screen, then reads keys until Esc or the abort key leads out.
 */
#include "frame/placeholder_module.h"

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/startup.h"

namespace q7 {

void runPlaceholderModule(Module& m, std::string_view title) {
  clearScreen(m);
  showTitle(m, title);
  showRuleLine(m);
  setPosition(m, 6, 1);
  writeWarning(m, "This module is not built yet.");
  setPosition(m, 25, 1);
  showKey(m, "Esc", "Main menu");
  useNormal(m);
  hideCursor(m);
  // The loop has no exit of its own: returnToMainMenu leaves by throwing LeaveModule.
  for (;;) {
    const Key key = readKey(m);
    if (key == keys::kEsc) returnToMainMenu(m);
    if (isAbortKey(m, key)) abortToMainMenu(m);
  }
}

}  // namespace q7
