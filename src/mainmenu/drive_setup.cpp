/*
 * Builds the letter-to-directory map of a session and translates the database's host directory
 * into a drive and DOS path on it. setUpDrives has to run first, as it also claims the program
 * drive; locateDatabase then searches that same map and may add one more letter. Both change the
 * map in place and return false with error set on failure.
 */
#include "mainmenu/drive_setup.h"

#include "base/handover.h"
#include "platform/user_config.h"

namespace q7::mainmenu {

namespace {

namespace fs = std::filesystem;

int indexOf(char drive) { return drive - 'A'; }

// Paths are compared as text, so dir has to be canonical to match a root that names the same
// directory.
std::optional<char> driveWithRoot(const DriveMap& drives, const fs::path& dir) {
  for (char d = 'A'; d <= 'Z'; ++d) {
    if (drives.mapped(d) && drives.roots[indexOf(d)] == dir) return d;
  }
  return std::nullopt;
}

// The DOS path of dir below root ("\" for the root itself), or nullopt when dir is not
// under root.
std::optional<std::string> pathBelow(const fs::path& root, const fs::path& dir) {
  // With root /data, a dir of /data/db/x gives "db/x" and so "\db\x\"; /data itself gives "." and
  // stays "\"; /other gives "../other" and is turned down.
  const fs::path relative = dir.lexically_relative(root);
  if (relative.empty()) return std::nullopt;
  std::string path = "\\";
  for (const fs::path& part : relative) {
    if (part == ".") continue;
    if (part == "..") return std::nullopt;
    path += part.string() + "\\";
  }
  return path;
}

bool mapOrFail(DriveMap& drives, char drive, const fs::path& dir, std::string& error) {
  return drives.mapDrive(drive, dir, error);
}

}  // namespace

bool setUpDrives(const CommandLine& line, DriveMap& drives, char& programDrive,
                 std::vector<std::string>& warnings, std::string& error) {
  applyUserDrives(drives, warnings);
  for (const DriveOption& option : line.drives) {
    if (!mapOrFail(drives, option.drive, option.hostDir, error)) return false;
  }
  const fs::path config = configDirectory();
  std::error_code ec;
  fs::create_directories(config, ec);
  // canonical sets ec anew and fails when the directory does not exist, so the one check below
  // also covers a failed creation.
  const fs::path configDir = fs::canonical(config, ec);
  if (ec) {
    error = "cannot use the configuration directory " + config.string() + ": " + ec.message();
    return false;
  }
  if (auto d = driveWithRoot(drives, configDir)) {
    programDrive = *d;
  } else {
    programDrive = 'P';
    // After P: the letters go from Z: down to D:, so with P: and Z: mapped the result is Y:. A:,
    // B: and C: are not taken.
    for (char d = 'Z'; drives.mapped(programDrive); --d) {
      if (d < 'D') {
        error = "no drive letter is left for the program directory";
        return false;
      }
      programDrive = d;
    }
    if (!mapOrFail(drives, programDrive, configDir, error)) return false;
  }
  drives.currentDrive = programDrive;
  return true;
}

bool locateDatabase(const fs::path& databaseDir, DriveMap& drives, DataLocation& location,
                    std::string& error) {
  std::error_code ec;
  const fs::path dir = fs::canonical(databaseDir, ec);
  if (ec) {
    error = "cannot use the directory " + databaseDir.string() + ": " + ec.message();
    return false;
  }
  // A free C: gets the directory itself, which the search below then finds first, with the path
  // "\".
  if (!drives.mapped('C') && !mapOrFail(drives, 'C', dir, error)) return false;
  for (char d : std::string("CDEFGHIJKLMNOPQRSTUVWXYZAB")) {
    if (!drives.mapped(d)) continue;
    if (auto path = pathBelow(drives.roots[indexOf(d)], dir)) {
      if (path->size() > kMaxDataPath) {
        error = "the database's directory " + std::string(1, d) + ":" + *path + " is longer than " +
                std::to_string(kMaxDataPath) +
                " characters: map a drive nearer to it (--drive X=DIR)";
        return false;
      }
      location.dataDrive = std::string(1, d) + ":";
      location.dataPath = *path;
      return true;
    }
  }
  // Reached only when C: was already mapped and no mapped directory holds the database. The new
  // drive's root is the directory itself, hence the path "\".
  for (char d = 'D'; d <= 'Z'; ++d) {
    if (drives.mapped(d)) continue;
    if (!mapOrFail(drives, d, dir, error)) return false;
    location.dataDrive = std::string(1, d) + ":";
    location.dataPath = "\\";
    return true;
  }
  error = "no drive letter is left for the database's directory " + dir.string();
  return false;
}

}  // namespace q7::mainmenu
