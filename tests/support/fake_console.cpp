/*
 * Feeds scripted keys to a console and records its screen at every wait, with no terminal
 * involved.
 */
#include "support/fake_console.h"

#include <stdexcept>

namespace q7::test {

Key FakeBackEnd::nextKey(bool wait) {
  // A mere poll gets an empty key and leaves the queue alone, so code that only looks for a key
  // cannot use up the script.
  if (!wait) return Key{};
  if (keys.empty()) throw KeyScriptExhausted{};
  Key key = keys.front();
  keys.pop_front();
  ++used;
  return key;
}

void FakeBackEnd::waitingForKey(const ScreenBuffer& screen) {
  dumps += screenDump(screen);
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += screen.rowText(row) + "\n";
  waits.push_back(std::move(text));
  screens.push_back(screen);
  if (onWait) onWait(screen);
}

void FakeBackEnd::type(std::string_view script) {
  std::string error;
  auto parsed = parseKeyScript(script, error);
  if (!parsed) throw std::runtime_error("bad key script: " + error);
  // Keys are added behind those still queued, so scripts can be given in pieces.
  keys.insert(keys.end(), parsed->begin(), parsed->end());
}

std::unique_ptr<Console> fakeConsole() {
  auto console = std::make_unique<Console>();
  console->backEnd = std::make_unique<FakeBackEnd>();
  return console;
}

FakeBackEnd& fakeBackEnd(Console& console) { return static_cast<FakeBackEnd&>(*console.backEnd); }

}  // namespace q7::test
