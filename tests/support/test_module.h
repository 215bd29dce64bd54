// A module for the tests of screens: a fake console typing key scripts, a palette in which
// every role has its own pair so that tests can tell the roles apart on screen, and the
// suite's key table (Tab and Shift+Tab for the next and previous field, Ctrl+C abort,
// Ctrl+PgUp and Ctrl+PgDn for the first and last item). Drive C: is a fresh directory that
// holds both the program and the data directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"
#include "platform/console.h"
#include "support/fake_console.h"
#include "support/temp_dir.h"

namespace q7::test {

// Distinct pairs per role.
Palette distinctPalette();
KeyTable suiteKeyTable();
uint8_t attrOf(ColourPair pair);

struct TestModule {
  TempDir dir;  // the drives' directories
  std::unique_ptr<Console> console = fakeConsole();
  FakeBackEnd* backEnd = &fakeBackEnd(*console);
  Module m;

  // keys: a key script typed as the program waits for keys.
  explicit TestModule(std::string_view keys = {});
  TestModule(const TestModule&) = delete;
  TestModule& operator=(const TestModule&) = delete;

  // Maps the drive to dir/sub (by default dir/<letter>), made if missing; returns it.
  std::filesystem::path mapDrive(char letter, const std::string& sub = {});
  // Queues more keys.
  void type(const std::vector<Key>& keys);
  void type(std::string_view script);

  // Row text of the screen (80 characters), or n characters of it from column c.
  std::string row(int r) const { return console->screen.rowText(r); }
  std::string text(int row, int column, int n) const;
  uint8_t attr(int row, int column) const { return console->screen.at(row, column).attr; }
  // True when the n cells from (row, column) all have the attribute of pair.
  bool inPair(int row, int column, int n, ColourPair pair) const;
  const Palette& palette() const { return m.block.palette; }
  std::vector<Tone> sounds() const { return console->soundsMade; }
  int sounds(Tone tone) const;
  // The screens kept each time a key was awaited, as dumps of 25 lines and a line of "-".
  std::string screens() const { return backEnd->dumps; }
};

}  // namespace q7::test
