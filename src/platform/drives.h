// Drives and paths. A drive letter maps to a host directory; each drive has a current
// directory; DOS paths use backslashes and match host names case-insensitively. A path can
// never leave its drive's directory: ".." at the root stays there and a symbolic link that
// leads outside the drive is refused (path error). An unmapped drive behaves like a drive
// with no disk in it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q7 {

struct DriveMap {
  // Host directory of each drive A..Z; empty when the letter is not mapped.
  std::array<std::filesystem::path, 26> roots;
  // Current directory of each drive as a DOS path with a leading backslash ("\" is the root).
  std::array<std::string, 26> currentDirs;
  char currentDrive = 'C';

  bool mapped(char drive) const;
  // Maps a drive ("X=DIR"); false with error set when DIR is not a directory.
  bool mapDrive(char drive, const std::filesystem::path& hostDir, std::string& error);
};

// Result of turning a DOS path into a host path.
struct HostPath {
  std::filesystem::path path;  // meaningful when error is 0
  int error = 0;               // DOS error number: 71 no disk, 76 path not found, 75 refused
};

// Resolves a DOS path ("C:\DATA\X.DBF", "X.DBF", "..\Y", "D:Z") against the drive map:
// the drive (default the current drive), the current directory of that drive for a relative
// path, each existing component matched case-insensitively. The last component need not
// exist (a new file gets its name in capitals).
HostPath resolvePath(const DriveMap& drives, std::string_view dosPath);

// Opens the file of a DOS path, resolved as resolvePath does, in one step with the check that
// it lies on its drive: the open itself is bounded by the drive's directory, so that no link,
// not even one put in place after the path was resolved, leads outside (open flags as for
// open(2); O_NOCTTY and O_CLOEXEC are added). Returns a DOS error number, 0 with fd set on
// success; a path that would leave the drive is 75. With O_NOFOLLOW a link at the last
// component is refused (75) instead of followed.
int openOnDrive(const DriveMap& drives, std::string_view dosPath, int flags, unsigned mode,
                int& fd);

// Opens the directory that holds the last component of a DOS path as openOnDrive does
// (O_PATH), and gives that component's host name, for work on the entry itself (deleting it)
// by directory handle. Returns a DOS error number; the caller closes dirFd.
int openParentOnDrive(const DriveMap& drives, std::string_view dosPath, int& dirFd,
                      std::string& name);

// Whether a name is a DOS file name without extension: 1 to 8 printable ASCII characters,
// none of them a blank or a character that separates or matches parts of a DOS path.
bool isDosBaseName(std::string_view name);

// Changes the current directory of the drive named in the path (or the current drive).
// Returns a DOS error number (0 on success).
int changeDirectory(DriveMap& drives, std::string_view dosPath);
// Makes the drive current ("C:" or "C"). Returns a DOS error number.
int changeDrive(DriveMap& drives, std::string_view drive);
// The current directory of a drive with a leading backslash, or nullopt with error set
// (71 for an unmapped drive).
std::optional<std::string> currentDirectory(const DriveMap& drives, char drive, int& error);

// One entry of a directory search.
struct DirEntry {
  char drive = 'C';
  std::string name;       // up to 8 characters, upper case
  std::string extension;  // up to 3 characters, upper case
  bool isDirectory = false;
};

// First-match / next-match search over a pattern like "C:\DIR\Q7.PT?" or "*.NDX" in which
// "?" matches any one character and "*" the rest of the name or extension. Host names that
// do not fit 8.3 are not listed. Entries come in name order.
struct DirSearch {
  std::vector<DirEntry> entries;
  std::size_t next = 0;
  bool unreadable = false;  // the drive or directory could not be read (a critical error)
};
// Starts a search; an unmapped drive or unreadable directory sets unreadable, a directory
// that does not exist gives no entries. Only files are listed unless includeDirectories is
// set. "?" matches exactly one character (so "Q7.PT?" never lists "Q7.PT"); a pattern
// without "." matches names without extension, "*.*" every name.
DirSearch startSearch(const DriveMap& drives, std::string_view pattern,
                      bool includeDirectories = false);
// The next entry, or nullopt at the end.
std::optional<DirEntry> nextMatch(DirSearch& search);

}  // namespace q7
