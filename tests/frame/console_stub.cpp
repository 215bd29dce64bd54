// Weak stand-ins for the console's own routines, so that the frame's tests link before the
// platform's console is in the library; the library's definitions take precedence.
#include "platform/console.h"

namespace q7 {

__attribute__((weak)) Key Console::readKey() {
  for (;;) {
    backEnd->waitingForKey(screen);
    Key key = backEnd->nextKey(true);
    if (key != keys::kResize) return key;
  }
}
__attribute__((weak)) bool Console::keyAvailable() { return false; }
__attribute__((weak)) void Console::flushKeys() {}
__attribute__((weak)) void Console::refreshIfDue() {}
__attribute__((weak)) void Console::present() {}
__attribute__((weak)) void Console::sound(Tone tone) {
  soundsMade.push_back(tone);
  backEnd->sound(tone);
}

}  // namespace q7
