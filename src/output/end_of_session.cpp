/*
 * Shows the closing screen of a printer run and reads keys in a loop, moving the paper through
 * feedLine and ejectPage as often as asked, until a leaving key returns.
 */
#include "output/end_of_session.h"

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "output/paper_feed.h"

namespace q7 {

void showEndOfSession(Module& m, OutputChannel& out) {
  drawScreen(
      m, {"E n d   o f   S e s s i o n",
          {},
          {{"F10", "Main Menu   "}, {"F1", "Line Feed Printer   "}, {"F2", "Form Feed Printer"}}});
  hideCursor(m);
  const KeyTable& t = m.block.keyTable;
  // Keys that match nothing are ignored.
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
