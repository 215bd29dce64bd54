/*
 * Gives each test its own directory tree, runs programs in it as child processes and turns their
 * screen dumps into rows. A run writes its key script to a file, starts the program with a fixed
 * clock and private home and temporary directories, waits for it, then reads back its errors and
 * screens. Files are numbered per run, so results of earlier runs stay on disk until the
 * destructor removes the tree.
 */
#include "flow_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace q7::test {

namespace fs = std::filesystem;

SuiteDir::SuiteDir(const std::string& name) {
  // The process id keeps test programs running side by side apart; a leftover tree with the same
  // name is cleared first.
  root = fs::temp_directory_path() / ("q7_flow_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  // The directory must exist before canonical can resolve it, and the paths below are built from
  // the resolved form.
  root = fs::canonical(root);
  home = root / "home";
  fs::create_directories(home);
  fs::create_directories(root / "tmp");
}

SuiteDir::~SuiteDir() {
  std::error_code ec;
  // The error_code form reports failure without throwing, which a destructor must not do.
  fs::remove_all(root, ec);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string SuiteDir::read(const fs::path& path) const {
  std::ifstream in(path.is_absolute() ? path : root / path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SuiteDir::write(const fs::path& path, const std::string& bytes) const {
  const fs::path full = path.is_absolute() ? path : root / path;
  fs::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << bytes;
}

fs::path SuiteDir::makeSample(const std::string& dir, const std::string& name) const {
  const fs::path target = root / dir / (name + ".DBF");
  fs::create_directories(target.parent_path());
  std::string spec = read(fs::path(Q7_SOURCE_DIR) / "demo" / "customers.fields");
  while (!spec.empty() && (spec.back() == '\n' || spec.back() == '\r')) spec.pop_back();
  const RunResult made = run("q7db", {"create", target.string(), spec, "--from",
                                      (fs::path(Q7_SOURCE_DIR) / "demo" / "customers.csv").string()},
                             nullptr);
  if (made.status != 0) throw std::runtime_error("q7db create failed: " + made.errors);
  return target;
}

// Null keys mean a plain command-line run: no headless options are added, no screen file is named
// and result.screens comes back empty. The program name must not be empty; one starting with "/"
// is used as it stands.
RunResult SuiteDir::run(const std::string& program, std::vector<std::string> args,
                        const char* keys, const fs::path& cwd,
                        const std::vector<int>& inheritFds) const {
  static int counter = 0;
  const std::string tag = std::to_string(++counter);
  const fs::path screens = root / ("screens" + tag);
  const fs::path errors = root / ("errors" + tag);
  if (keys != nullptr) {
    const fs::path keyFile = root / ("keys" + tag);
    write(keyFile, keys);
    args.insert(args.begin(), {"--headless", "--keys", keyFile.string(), "--screens",
                               screens.string()});
  }
  const std::string path = program.front() == '/' ? program : std::string(Q7_BIN_DIR) + "/" + program;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("Q7_HOME", home.c_str(), 1);
    ::setenv("Q7_NOW", "19950614103000", 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    if (::chdir((cwd.empty() ? root : cwd).c_str()) != 0) ::_exit(126);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    // Descriptors 3 to 255 are closed, except those the caller lists, so the program does not
    // inherit files or pipes the test holds open.
    for (int fd = 3; fd < 256; ++fd) {
      bool keep = false;
      for (int inherited : inheritFds) keep = keep || fd == inherited;
      if (!keep) ::close(fd);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  // A program ended by a signal reports 128 plus its number, as a shell does: signal 9 gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.errors = read(errors);
  result.screens = parseDumps(read(screens));
  return result;
}

std::vector<Screen> parseDumps(const std::string& dumps) {
  std::vector<Screen> screens;
  std::istringstream in(dumps);
  Screen screen;
  for (std::string line; std::getline(in, line);) {
    // A dump is 25 rows and a rule of 80 dashes, so two dumps take 52 lines. Position alone
    // decides: a row of dashes among the first 25 is kept as a row. Without its closing rule, even
    // a full screen counts as cut short.
    if (screen.size() == 25) {
      if (line != std::string(80, '-')) throw std::runtime_error("dump without its rule");
      screens.push_back(screen);
      screen.clear();
      continue;
    }
    screen.push_back(line);
  }
  if (!screen.empty()) throw std::runtime_error("a dump cut short");
  return screens;
}

std::string trimmed(const std::string& row) {
  const std::size_t end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}

}  // namespace q7::test
