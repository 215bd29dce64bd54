#include "fake_console.h"

namespace q7::test {

Key FakeBackEnd::nextKey(bool wait) {
  if (keys.empty()) {
    if (wait) throw KeyScriptExhausted{};
    return Key{};
  }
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
  backEnd = backEndOwned.get();
  console->backEnd = std::move(backEndOwned);
  m.console = console.get();
  m.block.palette = distinctPalette();
  KeyTable& k = m.block.keyTable;
  for (int n = 1; n <= 10; ++n) k.function[n] = keys::function(n);
  k.up = keys::kUp;
  k.down = keys::kDown;
  k.left = keys::kLeft;
  k.right = keys::kRight;
  k.nextField = keys::kTab;
  k.previousField = keys::kShiftTab;
  k.abort = keys::kAbort;
  k.pgUp = keys::kPgUp;
  k.pgDn = keys::kPgDn;
  k.home = keys::kHome;
  k.end = keys::kEnd;
  k.firstItem = keys::kCtrlPgUp;
  k.lastItem = keys::kCtrlPgDn;
}

void TestModule::type(const std::vector<Key>& keys) {
  for (Key key : keys) backEnd->keys.push_back(key);
}

void TestModule::type(std::string_view characters) {
  for (char c : characters) backEnd->keys.push_back(Key::character(static_cast<uint8_t>(c)));
}

}  // namespace q7::test
