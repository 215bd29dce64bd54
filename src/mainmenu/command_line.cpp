/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, and supplies
 * the usage, help and version texts. For an option with a value, isOption recognises both ways of
 * writing it, then optionValue takes the value and moves the index past it when it was an argument
 * of its own. The first error ends the pass with false and a message, leaving in the CommandLine
 * what was stored up to then.
 */
#include "mainmenu/command_line.h"

#include <string_view>

#include "mainmenu/modules.h"

namespace q7::mainmenu {

namespace {

// Takes the value of an option given as "--name=VALUE" or "--name VALUE".
bool optionValue(std::string_view arg, std::string_view name, int argc, const char* const* argv,
                 int& i, std::string& value, std::string& error) {
  // The caller has matched arg with isOption already; without that, an unrelated argument would
  // fall to the second branch and use up the one after it.
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
  } else if (i + 1 < argc) {
    // Moving i, which is the caller's loop index, keeps the value from being read again as an
    // argument. It is taken even when it starts with "-".
    value = argv[++i];
  } else {
    error = std::string(name) + " needs a value";
    return false;
  }
  // "--keys=" and an empty next argument are refused alike, so an option given with success has a
  // value that is not empty.
  if (value.empty()) {
    error = std::string(name) + " needs a value";
    return false;
  }
  return true;
}

bool isOption(std::string_view arg, std::string_view name) {
  // The name must be followed by "=" or by nothing, so "--keysfile" does not pass for "--keys".
  return arg == name || (arg.substr(0, name.size()) == name && arg.size() > name.size() &&
                         arg[name.size()] == '=');
}

bool parseDrive(const std::string& text, DriveOption& drive, std::string& error) {
  // The length is tested first, so the characters read after it exist; three is the least, a
  // letter, "=" and one character of directory, which refuses "C=".
  const bool letter = text.size() >= 3 &&
                      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  if (!letter || text[1] != '=') {
    error = "--drive takes X=DIR, a drive letter and a directory: " + text;
    return false;
  }
  // Clearing the bit of value 32 makes an ASCII letter a capital: "c" is 99 and becomes 67, "C".
  // "c=/data" thus gives drive C and directory "/data".
  drive.drive = static_cast<char>(text[0] & ~32);
  drive.hostDir = text.substr(2);
  return true;
}

}  // namespace

std::string usageText() {
  return "usage: q7 [--headless] [--keys FILE] [--screens FILE] [--module NAME] "
         "[--drive X=DIR]... [DATABASE.DBF]";
}

std::string helpText() {
  // The text starts with seven spaces, the width of "usage: ", to bring this q7 under the one of
  // the usage line.
  return usageText() + "\n" + R"(       q7 --help | --version

Opens a dBASE III database (.DBF, with its .DBT memo file and .NDX indexes) and shows the
main menu: form letters, field rules, indexes, field calculations and statistics, input
forms, record editing. Without DATABASE.DBF, the database named in Q7.CFG is opened.

options:
  --module NAME   start that module at once and end when it returns:
                  letters, rules, index, calc, stats, forms or edit
  --drive X=DIR   map drive X: to the host directory DIR (may be repeated)
  --headless      no terminal: the screen is a virtual 80x25 buffer
  --keys FILE     headless: the key script (default: standard input)
  --screens FILE  append a screen dump each time a program waits for a key
  -h, --help      show this help and exit
  --version       show the version and exit

exit status: 0 the session ended; 1 it ended but its settings could not be saved;
2 a bad option or a database that cannot be used; 3 a headless key script ran out.
See q7(1) for keys, drives, printers and files.
)";
}

std::string versionText() { return std::string("q7 ") + Q7_VERSION + "\n"; }

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (arg == "--help" || arg == "-h") {
      // Just noted: the pass goes on, so a bad option after --help is still an error.
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (isOption(arg, "--keys")) {
      if (!optionValue(arg, "--keys", argc, argv, i, line.keysFile, error)) return false;
    } else if (isOption(arg, "--screens")) {
      if (!optionValue(arg, "--screens", argc, argv, i, line.screensFile, error)) return false;
    } else if (isOption(arg, "--module")) {
      if (!optionValue(arg, "--module", argc, argv, i, line.module, error)) return false;
      if (!moduleByName(line.module)) {
        // The names are written out here and in the help text, so a new module has to be added to
        // both.
        error =
            "unknown module " + line.module + " (letters, rules, index, calc, stats, forms, edit)";
        return false;
      }
    } else if (isOption(arg, "--drive")) {
      DriveOption drive;
      if (!optionValue(arg, "--drive", argc, argv, i, value, error)) return false;
      if (!parseDrive(value, drive, error)) return false;
      line.drives.push_back(drive);
    } else if (isOption(arg, "--handover")) {
      if (!optionValue(arg, "--handover", argc, argv, i, line.handover, error)) return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Reached after the known options were tried, so a flag with a value, such as
      // "--headless=1", ends here too. A lone "-" does not, and counts as a database name.
      error = "unknown option " + std::string(arg);
      return false;
    } else if (line.database.empty()) {
      line.database = std::string(arg);
    } else {
      error = "more than one database given: " + std::string(arg);
      return false;
    }
  }
  // Tested after the pass, when all arguments are known. The three are the program name,
  // --handover and its value as a separate argument.
  if (!line.handover.empty() && argc != 3) {
    error = "--handover is given alone (a module returning to the main menu)";
    return false;
  }
  return true;
}

}  // namespace q7::mainmenu
