/*
 * Repeats saveRules until it succeeds or the user goes back to editing. A Failure is caught and
 * put to the user by askRetry, whose true means save again and whose false means keep editing;
 * leaving for the main menu goes through abortToMainMenu instead of a result.
 */
#include "rules/save_retry.h"

#include "base/failure.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "rules/rules_store.h"

namespace q7 {

namespace {

constexpr std::string_view kDropEdits = "All changes to the rules will be lost.  Are you sure ";

// R, E, Esc or Enter (taken in capitals) after the beep; the abort key leaves at once.
Key readRetryOrExit(Module& m) {
  // Keys typed ahead, before the message was on screen, must not answer it.
  flushKeys(m);
  beep(m);
  for (;;) {
    const Key key = upperKey(readKey(m));
    if (isAbortKey(m, key)) abortToMainMenu(m);
    if (key == Key::character('R') || key == Key::character('E') || key == keys::kEsc ||
        key == keys::kEnter)
      return key;
  }
}

// True when the user chose Re-try.
bool askRetry(Module& m, const Failure& failure, const std::string& path) {
  const KeptMessageRows kept = keepMessageRows(m);
  clearMessageRows(m);
  setPosition(m, 24, 1);
  // Cut to one screen row, so a long path cannot run on into the choices on row 25.
  writeError(m,
             (trapMessage(failure.code, failure.location) + ": " + path).substr(0, kScreenColumns));
  setPosition(m, 25, 1);
  writeRetryOrExit(m, true);
  const Key key = readRetryOrExit(m);
  if (key == Key::character('R')) {
    // The old rows return before the next try, which may write a formula error on row 24 itself.
    putBack(m, kept);
    return true;
  }
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeText(m, kDropEdits);
  const char answer = askYesNo(m, 0);
  hideCursor(m);
  if (answer == 'Y') abortToMainMenu(m);
  putBack(m, kept);
  return false;
}

}  // namespace

bool saveRulesWithRetry(RulesState& state) {
  for (;;) {
    try {
      saveRules(state);
      return true;
    } catch (const Failure& failure) {
      if (!askRetry(state.m, failure, rulesFilePath(state.m.block))) return false;
    }
  }
}

}  // namespace q7
