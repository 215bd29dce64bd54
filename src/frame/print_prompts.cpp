#include "frame/print_prompts.h"

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

Key readDeviceErrorAnswer(Module& m) {
  for (;;) {
    const Key key = upperKey(readKey(m));
    if (key == Key::character('R') || key == Key::character('E') || key == keys::kEsc ||
        key == keys::kEnter || isAbortKey(m, key))
      return key;
  }
}

}  // namespace

bool askPrintDeviceRetry(Module& m) {
  const KeptMessageRows kept = keepMessageRows(m);
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeError(m, "Print device ERROR.");
  setPosition(m, 25, 1);
  writeRetryOrExit(m, true);
  // A key typed before the failure must not answer the prompt.
  flushKeys(m);
  beep(m);
  const Key key = readDeviceErrorAnswer(m);
  putBack(m, kept);
  return key == Key::character('R');
}

bool askForNextSheet(Module& m) {
  const KitState savedKit = m.kit;
  // Row 24 may still hold the help line of the screen before: the prompt stands alone.
  useNormal(m);
  setPosition(m, 24, 1);
  clearLine(m);
  setPosition(m, 24, 1);
  writeKeyCap(m, "Any Key");
  writeKeyText(m, "Next Sheet");
  const Key key = readKey(m);
  m.kit = savedKit;
  if (key == keys::kEsc || isAbortKey(m, key)) return false;
  useNormal(m);
  setPosition(m, 24, 1);
  clearCells(m, 50);
  m.kit = savedKit;
  return true;
}

}  // namespace q7
