// The drives of a session. The user's drives file (user_config.h) maps its letters first,
// then each --drive X=DIR. The program directory is the user's configuration directory, on
// the drive that already maps it, else P: (or the last free letter when P: is taken). By
// default C: is the database's directory; the data drive is the drive whose directory holds
// the database (C: first), or, when none does, the first free letter from D: on.
#pragma once

#include <filesystem>
#include <string>

#include "mainmenu/command_line.h"
#include "platform/drives.h"

namespace q7::mainmenu {

struct DataLocation {
  std::string dataDrive;  // "C:"
  std::string dataPath;   // "\" or "\SUB\DIR\"
};

// Maps the user's drives, the --drive options and the program drive; problems of the
// drives file are added to warnings. False with error set for a --drive that is not a
// directory or a configuration directory that cannot be made.
bool setUpDrives(const CommandLine& line, DriveMap& drives, char& programDrive,
                 std::vector<std::string>& warnings, std::string& error);

// Where the database directory is on the drives (mapping C: to it when C: is free). A
// directory whose DOS path there is longer than Q7.CFG can keep is refused: the next start
// would open another database.
bool locateDatabase(const std::filesystem::path& databaseDir, DriveMap& drives,
                    DataLocation& location, std::string& error);

}  // namespace q7::mainmenu
