// A module for the editor's tests: a headless console typing a key script, a palette in
// which every role has its own pair, and the suite's key table (Tab and Shift+Tab for the
// next and previous field, Ctrl+C abort, Ctrl+PgUp and Ctrl+PgDn for the first and last
// item). Drive C: is a fresh directory that holds both the program and the data directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"
#include "platform/console.h"

namespace q7::test {

Palette distinctPalette();
KeyTable suiteKeyTable();
uint8_t attrOf(ColourPair pair);

struct ScriptedModule {
  std::unique_ptr<Console> console;
  Module m;
  // With keepScreens, the screen is kept each time a key is awaited (screens()).
  explicit ScriptedModule(std::string_view keyScript, bool keepScreens = false);
  ~ScriptedModule();
  ScriptedModule(const ScriptedModule&) = delete;
  ScriptedModule& operator=(const ScriptedModule&) = delete;

  // Maps the drive to a fresh directory, removed with the module; returns the directory.
  std::filesystem::path mapDrive(char letter);
  // Writes a host file (creating its directories).
  static void writeFile(const std::filesystem::path& path, const std::string& content);

  // n characters of a row from column c.
  std::string text(int row, int column, int n) const;
  uint8_t attr(int row, int column) const { return console->screen.at(row, column).attr; }
  // True when the n cells from (row, column) all have the attribute of pair.
  bool inPair(int row, int column, int n, ColourPair pair) const;
  const Palette& palette() const { return m.block.palette; }
  int sounds(Tone tone) const;
  // The screens kept so far, as dumps of 25 lines and a line of "-".
  std::string screens() const;

 private:
  std::filesystem::path freshDirectory();
  std::vector<std::filesystem::path> dirs_;
  std::filesystem::path screensFile_;
};

}  // namespace q7::test
