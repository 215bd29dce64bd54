/*
 * Supplies the scripted keys and the ready-made module that the frame's tests run on. The type
 * calls append to the back end's queue, and nextKey takes from its front, so keys must be queued
 * before the code that waits for them runs.
 */
#include "fake_console.h"
#include "mainmenu/defaults.h"

#include <stdexcept>

namespace q7::test {

// Like a headless run, keys are typed only when the program waits for one.
Key FakeBackEnd::nextKey(bool wait) {
  if (!wait) return Key{};
  // Throwing ends a wait that no key could end, and tests catch it to stop inside a prompt.
  if (keys.empty()) throw KeyScriptExhausted{};
  Key key = keys.front();
  keys.pop_front();
  return key;
}

Palette distinctPalette() {
  Palette p;
  p.normal = {7, 0};
  p.keyText = {14, 0};
  p.keyCap = {0, 7};
  p.pageKey = {11, 0};
  p.rule = {7, 1};
  p.help = {10, 0};
  p.value = {15, 0};
  p.warning = {13, 0};
  p.error = {12, 4};
  p.highlight = {0, 3};
  return p;
}

uint8_t attrOf(ColourPair pair) { return attributeOf(pair.foreground, pair.background); }

TestModule::TestModule() {
  console = std::make_unique<Console>();
  auto backEndOwned = std::make_unique<FakeBackEnd>();
  // The plain pointer is taken before the move; the console owns the back end from then on.
  backEnd = backEndOwned.get();
  console->backEnd = std::move(backEndOwned);
  m.console = console.get();
  m.block.palette = distinctPalette();
  m.block.keyTable = mainmenu::defaultKeyTable();
}

void TestModule::type(const std::vector<Key>& keys) {
  for (Key key : keys) backEnd->keys.push_back(key);
}

void TestModule::type(std::string_view script) {
  std::string error;
  auto parsed = parseKeyScript(script, error);
  if (!parsed) throw std::runtime_error("bad key script: " + error);
  type(*parsed);
}

}  // namespace q7::test
