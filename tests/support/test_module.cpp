/*
 * Wires a module to a fake console and a temporary C: drive, then reads back what it drew and
 * sounded. The constructor sets console, palette, keys and paths before queuing the script; later
 * keys join the same back end.
 */
#include "support/test_module.h"

#include <algorithm>
#include <stdexcept>

#include "mainmenu/defaults.h"

namespace q7::test {

// Normal and rule share foreground 7 and differ only in background, so comparisons need the whole
// attribute.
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

KeyTable suiteKeyTable() { return mainmenu::defaultKeyTable(); }

uint8_t attrOf(ColourPair pair) { return attributeOf(pair.foreground, pair.background); }

TestModule::TestModule(std::string_view keys) {
  m.console = console.get();
  m.programName = "Q7CALC";
  m.block.palette = distinctPalette();
  m.block.keyTable = suiteKeyTable();
  m.kit.colour = m.block.palette.normal;
  mapDrive('C');
  m.block.programDrive = m.block.dataDrive = "C:";
  m.block.programPath = m.block.dataPath = "\\";
  type(keys);
}

std::filesystem::path TestModule::mapDrive(char letter, const std::string& sub) {
  // With no sub, 'C' maps to dir/C; naming one lets two letters share a directory.
  const std::filesystem::path place = dir / (sub.empty() ? std::string(1, letter) : sub);
  std::filesystem::create_directories(place);
  std::string error;
  if (!m.drives.mapDrive(letter, place, error)) throw std::runtime_error(error);
  return place;
}

void TestModule::type(const std::vector<Key>& keys) {
  backEnd->keys.insert(backEnd->keys.end(), keys.begin(), keys.end());
}

void TestModule::type(std::string_view script) { backEnd->type(script); }

// Columns count from 1: column 5 starts at offset 4. A span past the row's end comes back shorter.
std::string TestModule::text(int row, int column, int n) const {
  return console->screen.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                             static_cast<std::size_t>(n));
}

// Stops at the first mismatch; n of 0 gives true.
bool TestModule::inPair(int row, int column, int n, ColourPair pair) const {
  for (int c = column; c < column + n; ++c)
    if (attr(row, c) != attrOf(pair)) return false;
  return true;
}

int TestModule::sounds(Tone tone) const {
  return static_cast<int>(std::count(console->soundsMade.begin(), console->soundsMade.end(), tone));
}

}  // namespace q7::test
