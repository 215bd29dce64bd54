/*
 * Passes screen, key and sound calls on to the back end and adds the stop check, the pacing and
 * one key of look-ahead. keyAvailable must take a key to know that one is there, so it parks it in
 * typedAhead for readKey to return or flushKeys to drop. A noted stop signal becomes an exception
 * here.
 */
#include "platform/console.h"

#include <utility>

#include "platform/console_back_ends.h"

namespace q7 {

namespace {

void stopIfAsked() {
  if (int sig = terminationSignal()) throw TerminationRequested{sig};
}
}  // namespace

void Console::present() {
  backEnd->present(screen);
  ++presentCount;
  refreshPace.restart();
}

Key Console::readKey() {
  keyPace.restart();
  backEnd->waitingForKey(screen);
  present();
  if (!typedAhead.empty()) return std::exchange(typedAhead, Key{});
  for (;;) {
    // Checked on both sides of the wait, because a signal may come before it or be what ended it
    // with an empty key.
    stopIfAsked();
    Key key = backEnd->nextKey(true);
    stopIfAsked();
    if (!key.empty() && key != keys::kResize) return key;
    present();
  }
}

bool Console::keyAvailable() {
  stopIfAsked();
  while (typedAhead.empty()) {
    Key key = backEnd->nextKey(false);
    if (key.empty()) return false;
    if (key == keys::kResize) {
      present();
      continue;
    }
    typedAhead = key;
  }
  return true;
}

bool Console::keyAvailableDuringRun() {
  stopIfAsked();
  if (!typedAhead.empty()) return true;
  if (backEnd->marksAhead()) return keyAvailable();
  return keyPace.due() && keyAvailable();
}

void Console::flushKeys() {
  while (keyAvailable()) typedAhead = Key{};
}

void Console::refreshIfDue() {
  stopIfAsked();
  if (refreshPace.due()) present();
}

void Console::sound(Tone tone) {
  soundsMade.push_back(tone);
  backEnd->sound(tone);
}

std::size_t Console::scriptOffset() const { return backEnd->keysUsed(); }

void Console::shutdown() {
  if (backEnd) backEnd->shutdown(screen);
}

// The body runs before the members are destroyed, so screen and back end still exist for the last
// dump.
Console::~Console() { shutdown(); }

std::unique_ptr<Console> openConsole(const ConsoleOptions& options, std::string& error) {
  auto backEnd =
      options.headless ? openHeadlessBackEnd(options, error) : openTerminalBackEnd(error);
  if (!backEnd) return nullptr;
  auto console = std::make_unique<Console>();
  console->screen.clear();
  console->backEnd = std::move(backEnd);
  return console;
}

}  // namespace q7
