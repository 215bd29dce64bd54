// The command line of q7, the main menu:
//   q7 [--headless] [--keys FILE] [--screens FILE] [--module NAME] [--drive X=DIR]...
//      [DATABASE.DBF]
// and, when a module returns to it, `q7 --handover FILE`. Options take their value as the
// next argument or after "=" ("--keys=FILE").
#pragma once

#include <string>
#include <vector>

namespace q7::mainmenu {

struct DriveOption {
  char drive = 'C';
  std::string hostDir;
};

struct CommandLine {
  bool help = false;     // --help or -h: the usage on standard output
  bool version = false;  // --version
  bool headless = false;
  std::string keysFile;
  std::string screensFile;
  std::string module;  // letters, rules, index, calc, stats, forms; empty for the menu
  std::vector<DriveOption> drives;
  std::string database;  // host path of the .DBF; empty for the one of Q7.CFG
  std::string handover;  // a module returned with this hand-over file
};

// False with error set to a one-line message for a bad option.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// The one-line usage, and the whole help text that --help prints (the README's command line
// section says the same).
std::string usageText();
std::string helpText();
std::string versionText();

}  // namespace q7::mainmenu
