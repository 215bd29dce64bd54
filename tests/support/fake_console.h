// A console over an in-memory back end. As in a headless run, keys are typed only when a
// program waits for one, and a script that has run out ends the wait with
// KeyScriptExhausted; each wait keeps a dump of the screen. Sounds are recorded by the
// console itself (Console::soundsMade).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace q7::test {

struct FakeBackEnd : ConsoleBackEnd {
  std::deque<Key> keys;               // still to be typed
  std::size_t used = 0;               // keys typed so far
  std::string dumps;                  // one screen dump per wait
  std::vector<std::string> waits;     // the screen's rows at each wait, each ended by '\n'
  std::vector<ScreenBuffer> screens;  // the screen at each wait, colours included
  // Runs at each wait before the key is typed, for tests that change the world while a
  // prompt is up (a device that starts to work again, say).
  std::function<void(const ScreenBuffer&)> onWait;

  void present(const ScreenBuffer&) override {}
  Key nextKey(bool wait) override;
  void waitingForKey(const ScreenBuffer& screen) override;
  void sound(Tone) override {}
  std::size_t keysUsed() const override { return used; }
  void shutdown(const ScreenBuffer&) override {}

  // Queues the keys of a key script text ("ab{Enter}"); throws on a malformed script.
  void type(std::string_view script);
};

// A console over a FakeBackEnd with no keys queued.
std::unique_ptr<Console> fakeConsole();
// The FakeBackEnd of a console made by fakeConsole.
FakeBackEnd& fakeBackEnd(Console& console);

}  // namespace q7::test
