// A module for the editor's tests: a headless console typing a key script, a palette in
// which every role has its own pair, and the suite's key table (Tab and Shift+Tab for the
// next and previous field, Ctrl+C abort, Ctrl+PgUp and Ctrl+PgDn for the first and last
// item).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frame/module.h"
#include "platform/console.h"

namespace q7::test {

Palette distinctPalette();
KeyTable suiteKeyTable();
uint8_t attrOf(ColourPair pair);

struct ScriptedModule {
  std::unique_ptr<Console> console;
  Module m;
  explicit ScriptedModule(std::string_view keyScript);

  // n characters of a row from column c.
  std::string text(int row, int column, int n) const;
  uint8_t attr(int row, int column) const { return console->screen.at(row, column).attr; }
  // True when the n cells from (row, column) all have the attribute of pair.
  bool inPair(int row, int column, int n, ColourPair pair) const;
  const Palette& palette() const { return m.block.palette; }
  int sounds(Tone tone) const;
};

}  // namespace q7::test
