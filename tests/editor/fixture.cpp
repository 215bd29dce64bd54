#include "fixture.h"

#include <algorithm>
#include <stdexcept>

namespace q7::test {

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

KeyTable suiteKeyTable() {
  KeyTable k;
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
  return k;
}

uint8_t attrOf(ColourPair pair) { return attributeOf(pair.foreground, pair.background); }

ScriptedModule::ScriptedModule(std::string_view keyScript) {
  ConsoleOptions options;
  options.headless = true;
  options.keysText = std::string(keyScript);
  options.hasKeysText = true;
  std::string error;
  console = openConsole(options, error);
  if (!console) throw std::runtime_error(error);
  m.console = console.get();
  m.programName = "Q7CALC";
  m.block.palette = distinctPalette();
  m.block.keyTable = suiteKeyTable();
  m.kit.colour = m.block.palette.normal;
}

std::string ScriptedModule::text(int row, int column, int n) const {
  return console->screen.rowText(row).substr(column - 1, n);
}

bool ScriptedModule::inPair(int row, int column, int n, ColourPair pair) const {
  for (int c = column; c < column + n; ++c)
    if (attr(row, c) != attrOf(pair)) return false;
  return true;
}

int ScriptedModule::sounds(Tone tone) const {
  return static_cast<int>(std::count(console->soundsMade.begin(), console->soundsMade.end(), tone));
}

}  // namespace q7::test
