/*
 * Tells whether a listing would land on a file the session is using. The session's files are first
 * gathered as host paths, each with the words for its role, and the listing's path, resolved the
 * same way, is then compared with them in turn. The first match gives the answer, so the order of
 * gathering ranks the roles: the database's files come before the configuration file and the file
 * being printed.
 */
#include "output/own_files.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "frame/database_paths.h"
#include "platform/drives.h"

namespace q7 {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDatabaseFile = "one of the database's own files";

struct OwnFile {
  fs::path path;  // host path
  std::string_view role;
};

std::vector<OwnFile> ownFiles(const Module& m, std::string_view printedFile) {
  const HandoverBlock& b = m.block;
  std::vector<OwnFile> files;
  // Paths that are empty or do not resolve are left out, so the calls below need not check first.
  const auto add = [&](std::string_view dosPath, std::string_view role) {
    if (dosPath.empty()) return;
    const HostPath host = resolvePath(m.drives, dosPath);
    if (host.error == 0) files.push_back({host.path, role});
  };
  if (!b.session.databaseHostPath.empty())
    files.push_back({fs::path(b.session.databaseHostPath), kDatabaseFile});
  const std::string stem = b.dataDrive + b.dataPath + b.databaseName;
  for (const char* extension : {".DBF", ".DBT", ".RUL", ".DRF"})
    add(stem + extension, kDatabaseFile);
  add(searchListPath(m), kDatabaseFile);
  for (int i = 1; i <= b.indexCount && i <= kMaxIndexes; ++i) {
    const HostPath index = indexHostPath(m, i);
    if (index.error == 0) files.push_back({index.path, kDatabaseFile});
  }
  if (!b.programDrive.empty()) {
    // The program directory, as the start-up goes to it: from the drive's root.
    std::string directory = b.programPath;
    // An empty path becomes a single backslash, since the first test supplies the one the second
    // looks for; "Q7" becomes "\Q7\".
    if (directory.empty() || directory.front() != '\\') directory.insert(directory.begin(), '\\');
    if (directory.back() != '\\') directory += '\\';
    add(b.programDrive.substr(0, 1) + ":" + directory + "Q7.CFG",
        "the program's configuration file");
  }
  add(printedFile, "the file being printed");
  return files;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool statOf(const fs::path& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

// The same file, or the same name (without case) in the same directory.
bool clashes(const fs::path& listing, const fs::path& own) {
  struct stat a {
  }, b{};
  // stat follows links, so two names that lead to one file match here, but it fails for a file
  // that does not exist yet.
  if (statOf(listing, a) && statOf(own, b) && sameFile(a, b)) return true;
  // Covers a name not yet on disk, such as the .DBT of a database without one: the directories can
  // be compared even when the files cannot.
  if (::strcasecmp(listing.filename().c_str(), own.filename().c_str()) != 0) return false;
  return statOf(listing.parent_path(), a) && statOf(own.parent_path(), b) && sameFile(a, b);
}

}  // namespace

std::string ownFileRole(const Module& m, std::string_view dosPath, std::string_view printedFile) {
  const HostPath listing = resolvePath(m.drives, dosPath);
  if (listing.error != 0) return {};
  for (const OwnFile& own : ownFiles(m, printedFile))
    if (clashes(listing.path, own.path)) return std::string(own.role);
  return {};
}

}  // namespace q7
