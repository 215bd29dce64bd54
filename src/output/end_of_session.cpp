#include "output/end_of_session.h"

#include "frame/kit.h"
#include "output/paper_feed.h"

namespace q7 {

void showEndOfSession(Module& m, OutputChannel& out) {
  clearScreen(m);
  showTitle(m, "E n d   o f   S e s s i o n");
  showRuleLine(m);
  setPosition(m, 25, 1);
  showKey(m, "F10", "Main Menu   ");
  showKey(m, "F1", "Line Feed Printer   ");
  showKey(m, "F2", "Form Feed Printer");
  useNormal(m);
  hideCursor(m);
  const KeyTable& t = m.block.keyTable;
  for (;;) {
    const Key key = readKey(m);
    if (matchesRole(key, t.function[1])) {
      feedLine(m, out);
    } else if (matchesRole(key, t.function[2])) {
      ejectPage(m, out);
    } else if (matchesRole(key, t.function[10]) || key == keys::kEsc || isAbortKey(m, key)) {
      return;
    }
  }
}

}  // namespace q7
