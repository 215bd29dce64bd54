#include "frame/print_prompts.h"

#include <string>

#include "frame/kit.h"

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
  const KitState savedKit = m.kit;
  const std::string row24 = saveRow(m, 24);
  const std::string row25 = saveRow(m, 25);
  useNormal(m);
  for (int row : {24, 25}) {
    setPosition(m, row, 1);
    clearLine(m);
  }
  setPosition(m, 24, 1);
  writeError(m, "Print device ERROR.");
  setPosition(m, 25, 1);
  writeKeyText(m, "R");
  useNormal(m);
  writeText(m, "e-try  ");
  writeKeyText(m, "E");
  useNormal(m);
  writeText(m, "xit to Main Menu");
  // A key typed before the failure must not answer the prompt.
  flushKeys(m);
  beep(m);
  const Key key = readDeviceErrorAnswer(m);
  restoreRow(m, 24, row24);
  restoreRow(m, 25, row25);
  m.kit = savedKit;
  return key == Key::character('R');
}

bool askForNextSheet(Module& m) {
  const KitState savedKit = m.kit;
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
