// A console over an in-memory back end for the frame's tests: keys come from a queue, sounds
// are recorded by the console itself.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"
#include "platform/console.h"

namespace q7::test {

struct FakeBackEnd : ConsoleBackEnd {
  std::deque<Key> keys;
  int waits = 0;
  void present(const ScreenBuffer&) override {}
  Key nextKey(bool wait) override;
  void waitingForKey(const ScreenBuffer&) override { ++waits; }
  void sound(Tone) override {}
  std::size_t keysUsed() const override { return 0; }
  void shutdown(const ScreenBuffer&) override {}
};

// A module with a console whose keys are given as key script text, and a palette in which
// every role has its own pair so that tests can tell the roles apart on screen.
struct TestModule {
  std::unique_ptr<Console> console;
  FakeBackEnd* backEnd = nullptr;
  Module m;
  TestModule();
  void type(const std::vector<Key>& keys);
  void type(std::string_view script);  // key script text ("ab{Enter}")
  std::vector<Tone> sounds() const { return console->soundsMade; }
  // Row text of the screen (80 characters).
  std::string row(int r) const { return console->screen.rowText(r); }
  uint8_t attr(int r, int c) const { return console->screen.at(r, c).attr; }
};

// The palette used by TestModule: distinct pairs per role.
Palette distinctPalette();
uint8_t attrOf(ColourPair pair);

}  // namespace q7::test
