/*
 * Builds a throwaway world for the output tests: a temporary directory tree mapped as DOS drives C
 * (data) and P (program), a fake console fed from a key script, and an environment whose PATH
 * finds the test's own print tools first. The constructor sets all this up and the destructor
 * takes it down. In between, tests put driver files and tools in place, then open an output either
 * through the menus or directly with openListing or openPrinterOutput.
 */
#include "fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "mainmenu/defaults.h"
#include "output/destination.h"
#include "support/test_module.h"

namespace q7::test {

namespace fs = std::filesystem;

// A driver file is read by line position, so the order here matters and an empty field still needs
// its line. Margin 0, length 50 and delay 0 give "0,50,0,0,0,0" as the last line but one.
std::string driverFile(const DriverLines& d) {
  const std::string lines[] = {d.name,
                               d.device,
                               d.init,
                               d.reset,
                               "",
                               std::to_string(d.ejectType),
                               d.ejectCodes,
                               std::to_string(d.leftOffset),
                               d.n,
                               d.b,
                               d.i,
                               d.u,
                               d.o,
                               d.compressedOn,
                               d.compressedOff,
                               std::to_string(d.leftMargin) + "," + std::to_string(d.pageLength) +
                                   "," + std::to_string(d.delay) + ",0,0,0",
                               "0"};
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

PrintModule::PrintModule(std::string_view keyScript) {
  std::string pattern = (fs::temp_directory_path() / "q7output.XXXXXX").string();
  // mkdtemp writes the name it made over the X's, so it needs a buffer of our own that can be
  // changed.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  root = fs::canonical(pattern);
  for (const char* dir : {"data", "program", "home/bin"}) fs::create_directories(root / dir);
  const char* path = std::getenv("PATH");
  // Copied into a string, because the pointer from getenv need not survive the setenv below. The
  // destructor puts this value back.
  savedPath_ = path ? path : "/usr/bin:/bin";
  ::setenv("Q7_HOME", (root / "home").c_str(), 1);
  ::setenv("PATH", ((root / "home/bin").string() + ":/usr/bin:/bin").c_str(), 1);

  console = fakeConsole();
  backEnd = &fakeBackEnd(*console);
  m.console = console.get();
  m.programName = "Q7LETTRP";
  // The defaults go in first, so that the palette, drives and database name set below win over
  // them.
  mainmenu::setMainMenuDefaults(m.block);
  // Every role its own pair, so that tests can tell them apart on the screen.
  m.block.palette = distinctPalette();
  m.kit.colour = m.block.palette.normal;
  std::string error;
  m.drives.mapDrive('C', root / "data", error);
  m.drives.mapDrive('P', root / "program", error);
  m.block.dataDrive = "C:";
  m.block.dataPath = "\\";
  m.block.programDrive = "P:";
  m.block.programPath = "\\";
  m.block.databaseName = "PEOPLE";
  m.drives.currentDrive = 'P';  // as a module starts: in the program directory
  type(keyScript);
}

// The environment belongs to the whole process: a PrintModule made while another lives takes over
// Q7_HOME and PATH, and going in reverse order gives the older one its PATH back.
PrintModule::~PrintModule() {
  ::setenv("PATH", savedPath_.c_str(), 1);
  ::unsetenv("Q7_HOME");
  // With an error_code remove_all reports a failed deletion there instead of throwing a
  // filesystem_error out of a destructor.
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

void PrintModule::type(std::string_view keyScript) { backEnd->type(keyScript); }

void PrintModule::write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // The unnamed stream is closed at the end of this statement, so the content can be read back at
  // once.
  std::ofstream(path, std::ios::binary) << content;
}

// A file that does not exist reads as an empty string, the same as an empty file. Binary mode
// keeps CR LF visible to the tests.
std::string PrintModule::read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The script lands in home/bin, which the constructor put at the front of PATH, so a printers line
// can call it by its bare name.
void PrintModule::tool(const std::string& name, const std::string& script) const {
  write(home("bin/" + name), "#!/bin/sh\n" + script + "\n");
  fs::permissions(home("bin/" + name), fs::perms::owner_all);
}

void PrintModule::driver(char letter, const DriverLines& d) const {
  write(data(std::string("Q7.PT") + letter), driverFile(d));
}

// Fills in the choice by hand instead of going through the menus, so the key script needs keys
// only for prompts that come later. A failed open throws and ends the test there.
void PrintModule::openListing(const std::string& name) {
  out.destination = Destination::file;
  out.outputKind = OutputKind::file;
  out.outputDrive = "C";
  out.outputPath = "\\";
  out.outputFileName = name;
  out.deviceName = "C:\\" + name;
  if (!openOutput(m, out)) throw std::runtime_error("cannot open the listing file " + name);
}

void PrintModule::openPrinterOutput(const std::string& device) {
  out.destination = Destination::printer;
  out.outputKind = OutputKind::device;
  out.deviceName = device;
  if (!openOutput(m, out)) throw std::runtime_error("cannot open the printer " + device);
}

// Counts from construction on and is never reset; other tones are left out.
int PrintModule::beeps() const {
  return static_cast<int>(
      std::count(console->soundsMade.begin(), console->soundsMade.end(), Tone::beep));
}

}  // namespace q7::test
