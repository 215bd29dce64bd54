// The user's own configuration: the configuration directory and its "drives" file.
//
// The configuration directory is $Q7_HOME when set, else $XDG_CONFIG_HOME/q7, else
// ~/.config/q7. It holds:
//   drives    the user's drive mapping, one drive a line:
//                 # comment
//                 D = /srv/shared/dbase
//                 E = ~/letters
//             a letter A-Z, "=", a host directory ("~/" is the home directory; a relative
//             directory is taken from the configuration directory). Blank lines and
//             comments are ignored.
//   printers  the printer mapping (printer.h).
//   spool/    spool files of printers that have no other place to print.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace q7 {

std::filesystem::path configDirectory();
// A path from a configuration file: "~" or "~/..." is under the home directory, a relative
// path is taken from the configuration directory.
std::filesystem::path configPath(std::string_view text);

// One "NAME = VALUE" line of a configuration file, with its line number.
struct ConfigLine {
  int line = 0;
  std::string name;
  std::string value;
};
// The settings of a configuration file: blank lines and comments skipped, blanks around name
// and value removed. A comment starts at a "#" at the start of a line or after a blank, and
// runs to the end of the line; a "#" inside quotes ("a #b", 'a #b') or right after other
// text (lpt#2) belongs to the value. A line without "=" or without a name is reported in problems
// as "FILE line N: ..." and skipped.
std::vector<ConfigLine> parseConfigLines(std::string_view text, std::string_view fileName,
                                         std::vector<std::string>& problems);

struct DriveSetting {
  char drive = 'C';
  std::filesystem::path hostDir;
};
// The drives of a drives file's text; malformed lines are reported and skipped.
std::vector<DriveSetting> parseDrivesFile(std::string_view text,
                                          std::vector<std::string>& problems);
// Maps every drive of the user's drives file (a missing file maps nothing). A drive that is
// not a directory is reported and left unmapped.
void applyUserDrives(DriveMap& drives, std::vector<std::string>& problems);

}  // namespace q7
