#include "mainmenu/session_dir.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace q7::mainmenu {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "q7-session-";
// The files a session keeps in its directory: the block and the block being written.
constexpr const char* kSessionFiles[] = {"block", "block.q7new"};

fs::path temporaryDirectory() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : base;
}

// The process id in a session directory's name, or 0 when the name is not one.
pid_t sessionProcess(std::string_view name) {
  if (!name.starts_with(kPrefix)) return 0;
  name.remove_prefix(kPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0) return 0;
  long pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
  if (ec != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

bool makeSessionDirectory(std::string& path, std::string& error) {
  const fs::path base = temporaryDirectory();
  std::string pattern =
      (base / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a session directory in " + base.string() + ": " + std::strerror(errno);
    return false;
  }
  path = (fs::path(pattern) / "block").string();
  return true;
}

void removeAbandonedSessions() {
  std::error_code ec;
  for (fs::directory_iterator it(temporaryDirectory(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path dir = it->path();
    const pid_t pid = sessionProcess(dir.filename().string());
    if (pid == 0 || pid == ::getpid() || !processGone(pid)) continue;
    // Only a real directory of this user's: the temporary directory is shared.
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
      continue;
    for (const char* file : kSessionFiles) ::unlink((dir / file).c_str());
    ::rmdir(dir.c_str());
  }
}

}  // namespace q7::mainmenu
