#include "platform/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "platform/dos_error.h"

namespace q7 {

namespace fs = std::filesystem;

namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string upperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

int driveIndex(char drive) {
  char d = upperAscii(drive);
  return (d >= 'A' && d <= 'Z') ? d - 'A' : -1;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Characters that a DOS name component may not hold.
bool validComponent(std::string_view name) {
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || std::string_view("\"*+,:;<=>?[]|").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

// A DOS path taken apart: its drive and the directory names from the root, with "." and
// ".." already applied (".." at the root stays at the root).
struct DosPath {
  int drive = -1;
  std::vector<std::string> components;
  int error = 0;
};

void appendComponents(std::vector<std::string>& components, std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!part.empty() && part != ".") {
      components.emplace_back(part);
    }
    start = end + 1;
  }
}

DosPath splitDosPath(const DriveMap& drives, std::string_view dosPath) {
  DosPath result;
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    result.drive = driveIndex(dosPath[0]);
    dosPath.remove_prefix(2);
  } else {
    result.drive = driveIndex(drives.currentDrive);
  }
  if (result.drive < 0 || drives.roots[result.drive].empty()) {
    result.error = dos::kDiskNotReady;
    return result;
  }
  if (dosPath.empty() || !isSeparator(dosPath[0]))
    appendComponents(result.components, drives.currentDirs[result.drive]);
  appendComponents(result.components, dosPath);
  for (const auto& part : result.components)
    if (!validComponent(part)) result.error = dos::kPathAccessError;
  return result;
}

bool within(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

// The host name in dir that matches name without regard to case: the exact name when it
// exists, else the first match in name order; empty when there is none.
std::string matchEntry(const fs::path& dir, const std::string& name) {
  struct stat st {};
  if (::lstat((dir / name).c_str(), &st) == 0) return name;
  std::string upper = upperText(name);
  std::string found;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  while (dirent* entry = ::readdir(d)) {
    std::string host = entry->d_name;
    if (host == "." || host == "..") continue;
    if (upperText(host) == upper && (found.empty() || host < found)) found = host;
  }
  ::closedir(d);
  return found;
}

// Whether a path that exists on the host stays inside the drive once its links are
// followed. A link that cannot be followed (a dangling one) does not.
bool staysInside(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  fs::path target = fs::canonical(path, ec);
  return !ec && within(target, root);
}

bool isLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isDirectory(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Walks the components from the drive's root, matching each case-insensitively. Every
// component but the last must be a directory; the last need not exist (it is then taken in
// capitals, the name a new file gets). Links must stay inside the drive.
HostPath walk(const DriveMap& drives, const DosPath& dos, bool lastMustBeDirectory) {
  HostPath result;
  if (dos.error) {
    result.error = dos.error;
    return result;
  }
  const fs::path& root = drives.roots[dos.drive];
  if (!isDirectory(root)) {
    result.error = dos::kDiskNotReady;
    return result;
  }
  fs::path host = root;
  for (std::size_t i = 0; i < dos.components.size(); ++i) {
    bool last = i + 1 == dos.components.size();
    std::string name = matchEntry(host, dos.components[i]);
    if (name.empty()) {
      if (!last || lastMustBeDirectory) {
        result.error = dos::kPathNotFound;
        return result;
      }
      host /= upperText(dos.components[i]);
      break;
    }
    host /= name;
    if (isLink(host) && !staysInside(host, root)) {
      result.error = dos::kPathAccessError;
      return result;
    }
    if ((!last || lastMustBeDirectory) && !isDirectory(host)) {
      result.error = dos::kPathNotFound;
      return result;
    }
  }
  result.path = host;
  return result;
}

// Opens path (relative, without links) beneath the directory rootFd, following no link on
// the way: a link put in place since the path was resolved refuses the open (ELOOP), and
// no step can leave the directory (EXDEV). Kernels without openat2 get a walk that opens
// each directory and then the file without following links. Returns fd or -1 with errno.
int openBeneath(int rootFd, const fs::path& path, int flags, unsigned mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  const std::vector<fs::path> parts(path.begin(), path.end());
  int dir = ::dup(rootFd);
  for (std::size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    const int next = parts[i] == ".." ? -1
                                      : ::openat(dir, parts[i].c_str(),
                                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = parts[i] == ".." ? EXDEV : errno;
    ::close(dir);
    dir = next;
    errno = err;
  }
  if (dir < 0) return -1;
  const int file =
      ::openat(dir, parts.empty() ? "." : parts.back().c_str(), flags | O_NOFOLLOW, mode);
  const int err = errno;
  ::close(dir);
  errno = err;
  return file;
}

std::string joinDos(const std::vector<std::string>& components) {
  std::string path = "\\";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i) path += '\\';
    path += upperText(components[i]);
  }
  return path;
}

// The DOS name and extension of a host name that fits 8.3, upper case.
bool dosName(const std::string& host, std::string& name, std::string& extension) {
  std::size_t dot = host.find('.');
  name = host.substr(0, dot);
  extension = dot == std::string::npos ? "" : host.substr(dot + 1);
  if (name.empty() || name.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && (extension.empty() || extension.find('.') != std::string::npos))
    return false;
  for (char c : host) {
    auto u = static_cast<unsigned char>(c);
    if (c == '.') continue;
    if (u <= 32 || u >= 127 || !validComponent(std::string_view(&c, 1)) || c == '\\' || c == '/')
      return false;
  }
  name = upperText(name);
  extension = upperText(extension);
  return true;
}

// Matches one part of an 8.3 name: "?" is any one character, "*" the rest.
bool matchPart(std::string_view pattern, std::string_view text) {
  std::size_t i = 0;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (i >= text.size()) return false;
    if (pattern[i] != '?' && pattern[i] != text[i]) return false;
  }
  return i == text.size();
}

}  // namespace

bool DriveMap::mapped(char drive) const {
  int index = driveIndex(drive);
  return index >= 0 && !roots[index].empty();
}

bool DriveMap::mapDrive(char drive, const fs::path& hostDir, std::string& error) {
  int index = driveIndex(drive);
  if (index < 0) {
    error = std::string("not a drive letter: ") + drive;
    return false;
  }
  std::error_code ec;
  fs::path root = fs::canonical(hostDir, ec);
  if (ec || !fs::is_directory(root, ec)) {
    error = "drive " + std::string(1, upperAscii(drive)) + ": " + hostDir.string() +
            " is not a directory";
    return false;
  }
  roots[index] = root;
  currentDirs[index] = "\\";
  return true;
}

HostPath resolvePath(const DriveMap& drives, std::string_view dosPath) {
  return walk(drives, splitDosPath(drives, dosPath), false);
}

int openOnDrive(const DriveMap& drives, std::string_view dosPath, int flags, unsigned mode,
                int& fd) {
  fd = -1;
  const DosPath dos = splitDosPath(drives, dosPath);
  const HostPath host = walk(drives, dos, false);
  if (host.error) return host.error;
  // The path with its links followed, as it is now: opened below without following any, so
  // whatever changes in between cannot lead elsewhere.
  // With O_NOFOLLOW the last component is taken as it is, so that a link there refuses the
  // open rather than being followed.
  const fs::path& root = drives.roots[dos.drive];
  std::error_code ec;
  const bool keepLast = (flags & O_NOFOLLOW) != 0 && !dos.components.empty();
  const fs::path target =
      keepLast ? fs::weakly_canonical(host.path.parent_path(), ec) / host.path.filename()
               : fs::weakly_canonical(host.path, ec);
  if (ec || !within(target, root)) return dos::kPathAccessError;
  fs::path relative = target.lexically_relative(root);
  if (relative.empty()) relative = ".";
  const int rootFd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return dos::kDiskNotReady;
  // openat2 takes with O_PATH only the flags that fit it.
  fd = openBeneath(rootFd, relative, flags | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY), mode);
  const int err = errno;
  ::close(rootFd);
  if (fd >= 0) return dos::kOk;
  if (err == EXDEV || err == ELOOP || err == ENOTDIR) return dos::kPathAccessError;
  if ((flags & O_ACCMODE) == O_RDONLY) return dos::fromErrno(err);
  if (err == ENOENT) return dos::kPathNotFound;  // a directory of the path went away
  return dos::fromWriteErrno(err);
}

int openParentOnDrive(const DriveMap& drives, std::string_view dosPath, int& dirFd,
                      std::string& name) {
  dirFd = -1;
  const DosPath dos = splitDosPath(drives, dosPath);
  const HostPath host = walk(drives, dos, false);
  if (host.error) return host.error;
  if (dos.components.empty()) return dos::kPathAccessError;  // the drive's root itself
  std::vector<std::string> parent = dos.components;
  parent.pop_back();
  name = host.path.filename().string();
  const std::string parentPath =
      std::string(1, static_cast<char>('A' + dos.drive)) + ":" + joinDos(parent);
  return openOnDrive(drives, parentPath, O_PATH | O_DIRECTORY, 0, dirFd);
}

bool isDosBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code <= 32 || code >= 127 ||
        std::string_view("\"*+,./:;<=>?[\\]|").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

int changeDirectory(DriveMap& drives, std::string_view dosPath) {
  DosPath dos = splitDosPath(drives, dosPath);
  HostPath host = walk(drives, dos, true);
  if (host.error) return host.error;
  drives.currentDirs[dos.drive] = joinDos(dos.components);
  return dos::kOk;
}

int changeDrive(DriveMap& drives, std::string_view drive) {
  if (drive.empty() || !drives.mapped(drive[0])) return dos::kDiskNotReady;
  drives.currentDrive = upperAscii(drive[0]);
  return dos::kOk;
}

std::optional<std::string> currentDirectory(const DriveMap& drives, char drive, int& error) {
  int index = driveIndex(drive);
  if (index < 0 || drives.roots[index].empty() || !isDirectory(drives.roots[index])) {
    error = dos::kDiskNotReady;
    return std::nullopt;
  }
  error = dos::kOk;
  const std::string& dir = drives.currentDirs[index];
  return dir.empty() ? std::string("\\") : dir;
}

DirSearch startSearch(const DriveMap& drives, std::string_view pattern, bool includeDirectories) {
  DirSearch search;
  std::string prefix;
  if (pattern.size() >= 2 && pattern[1] == ':') {
    prefix = std::string(pattern.substr(0, 2));
    pattern.remove_prefix(2);
  }
  std::size_t cut = pattern.find_last_of("\\/");
  std::string_view dirPart = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
  std::string namePart =
      upperText(cut == std::string_view::npos ? pattern : pattern.substr(cut + 1));
  DosPath dos = splitDosPath(drives, prefix + std::string(dirPart));
  HostPath dir = walk(drives, dos, true);
  if (dir.error == dos::kDiskNotReady) {
    search.unreadable = true;
    return search;
  }
  if (dir.error || namePart.empty()) return search;
  std::size_t dot = namePart.find('.');
  std::string namePattern = namePart.substr(0, dot);
  std::string extensionPattern = dot == std::string::npos ? "" : namePart.substr(dot + 1);

  DIR* d = ::opendir(dir.path.c_str());
  if (!d) {
    search.unreadable = true;
    return search;
  }
  const fs::path& root = drives.roots[dos.drive];
  char driveLetter = static_cast<char>('A' + dos.drive);
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(d);
    if (!entry) {
      if (errno != 0) search.unreadable = true;
      break;
    }
    DirEntry found;
    std::string host = entry->d_name;
    if (!dosName(host, found.name, found.extension)) continue;
    if (!matchPart(namePattern, found.name) || !matchPart(extensionPattern, found.extension))
      continue;
    fs::path path = dir.path / host;
    if (isLink(path) && !staysInside(path, root)) continue;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) continue;
    found.isDirectory = S_ISDIR(st.st_mode);
    if (!S_ISREG(st.st_mode) && !(found.isDirectory && includeDirectories)) continue;
    found.drive = driveLetter;
    search.entries.push_back(std::move(found));
  }
  ::closedir(d);
  std::sort(search.entries.begin(), search.entries.end(), [](const DirEntry& a, const DirEntry& b) {
    return std::tie(a.name, a.extension) < std::tie(b.name, b.extension);
  });
  // Host names that differ only in case are one DOS name.
  search.entries.erase(std::unique(search.entries.begin(), search.entries.end(),
                                   [](const DirEntry& a, const DirEntry& b) {
                                     return a.name == b.name && a.extension == b.extension;
                                   }),
                       search.entries.end());
  return search;
}

std::optional<DirEntry> nextMatch(DirSearch& search) {
  if (search.next >= search.entries.size()) return std::nullopt;
  return search.entries[search.next++];
}

}  // namespace q7
