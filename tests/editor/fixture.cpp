/*
 * Builds the module that the editor's tests drive, and takes it down again. The constructor opens
 * a headless console fed by a key script, then fills in the palette, the key table and drive C:,
 * so a test can call into the module at once. Directories come from one helper that records them
 * in dirs_, and the destructor removes what is recorded there. The other helpers read back the
 * console's screen and sounds for a test to compare.
 */
#include "fixture.h"
#include "mainmenu/defaults.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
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

KeyTable suiteKeyTable() { return mainmenu::defaultKeyTable(); }

uint8_t attrOf(ColourPair pair) { return attributeOf(pair.foreground, pair.background); }

ScriptedModule::ScriptedModule(std::string_view keyScript, bool keepScreens) {
  ConsoleOptions options;
  options.headless = true;
  options.keysText = std::string(keyScript);
  options.hasKeysText = true;
  if (keepScreens) {
    // The directory must exist before the console opens, because the options carry the file's
    // path. Without keepScreens the path stays empty and screens() returns an empty string.
    screensFile_ = freshDirectory() / "screens";
    options.screensFile = screensFile_.string();
  }
  std::string error;
  console = openConsole(options, error);
  if (!console) throw std::runtime_error(error);
  m.console = console.get();
  m.programName = "Q7CALC";
  m.block.palette = distinctPalette();
  m.block.keyTable = suiteKeyTable();
  m.kit.colour = m.block.palette.normal;
  mapDrive('C');
  m.block.programDrive = m.block.dataDrive = "C:";
  m.block.programPath = m.block.dataPath = "\\";
}

ScriptedModule::~ScriptedModule() {
  console.reset();
  std::error_code ignored;
  for (const auto& dir : dirs_) {
    // Owner rights are added back first, since remove_all cannot delete entries from a directory
    // that is not writable. Errors go to ignored because a destructor must not throw.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir, ignored);
  }
}

std::filesystem::path ScriptedModule::freshDirectory() {
  // mkdtemp replaces the X's in place, so afterwards pattern holds the real directory name.
  std::string pattern = (std::filesystem::temp_directory_path() / "q7editor.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  dirs_.emplace_back(pattern);
  return dirs_.back();
}

std::filesystem::path ScriptedModule::mapDrive(char letter) {
  std::filesystem::path dir = freshDirectory();
  std::string error;
  if (!m.drives.mapDrive(letter, dir, error)) throw std::runtime_error(error);
  return dir;
}

std::string ScriptedModule::screens() const {
  std::ifstream in(screensFile_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ScriptedModule::writeFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string ScriptedModule::text(int row, int column, int n) const {
  // Columns count from 1 and substr from 0, so column 31 starts at index 30.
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
