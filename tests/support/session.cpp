/*
 * Starts programs as child processes inside a private directory tree and collects what they leave
 * behind. run writes the key script, forks, and lets the child set its environment, descriptors
 * and directory before it becomes the program. The parent waits with a time limit, and reads the
 * error and screen files once the child has ended. makeSample goes through q7db, which goes
 * through run without a key script.
 */
#include "support/session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/commands.h"

namespace q7::test {

namespace fs = std::filesystem;

namespace {

// Waits for the child; kills it once the limit has passed.
int waitFor(pid_t pid, std::chrono::seconds limit) {
  // waitpid has no time limit of its own, so the child is polled with WNOHANG. The pause doubles
  // from 200 microseconds up to 5000, which notices short runs quickly and keeps long ones cheap.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return status;
    // The blocking wait after SIGKILL reaps the child and fetches its final status, normally
    // signal 9, which run reports as 137.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return status;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
}

}  // namespace

// The members are declared in the order temp, root, home, so root is already set when home is
// built from it.
SuiteDir::SuiteDir() : home(root / "home") {
  fs::create_directories(home);
  fs::create_directories(root / "tmp");
}

std::string SuiteDir::read(const fs::path& path) const {
  return readFile(path.is_absolute() ? path : root / path);
}

void SuiteDir::write(const fs::path& path, const std::string& bytes) const {
  writeFile(path.is_absolute() ? path : root / path, bytes);
}

void SuiteDir::q7db(const std::vector<std::string>& args) const {
  const RunResult made = run("q7db", args, nullptr);
  if (made.status != 0)
    throw std::runtime_error("q7db " + args.front() + " failed: " + made.errors);
}

fs::path SuiteDir::makeSample(const std::string& dir, const std::string& name) const {
  const fs::path target = root / dir / (name + ".DBF");
  fs::create_directories(target.parent_path());
  // The field list travels as one argument, so the line ends at its tail are cut off first.
  std::string fields = read(fs::path(Q7_SOURCE_DIR) / "demo" / "customers.fields");
  while (!fields.empty() && (fields.back() == '\n' || fields.back() == '\r')) fields.pop_back();
  q7db({"create", target.string(), fields, "--from",
        (fs::path(Q7_SOURCE_DIR) / "demo" / "customers.csv").string()});
  return target;
}

RunResult SuiteDir::run(const std::string& program, std::vector<std::string> args, const char* keys,
                        const fs::path& cwd, const std::vector<int>& inheritFds) const {
  // Shared by all SuiteDir objects in the process, so no two calls one after another use the same
  // key, screen or error file.
  static int counter = 0;
  const std::string tag = std::to_string(++counter);
  const fs::path screens = root / ("screens" + tag);
  const fs::path errors = root / ("errors" + tag);
  // The added options go ahead of the caller's arguments. With null keys no dump is asked for.
  if (keys != nullptr) {
    const fs::path keyFile = root / ("keys" + tag);
    write(keyFile, keys);
    args.insert(args.begin(),
                {"--headless", "--keys", keyFile.string(), "--screens", screens.string()});
  }
  const std::string path = program.front() == '/' ? program : programPath(program);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setenv("Q7_HOME", home.c_str(), 1);
    ::setenv("Q7_NOW", now.c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    for (const std::string& setting : environment) {
      // Split at the first equals sign, so the value may hold more of them. These settings come
      // after the three above and can replace them.
      const std::size_t equals = setting.find('=');
      ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // Status 126 means the directory could not be entered, 127 that the program could not be
    // started. _exit leaves without flushing the output buffers copied from the parent.
    if (::chdir((cwd.empty() ? root : cwd).c_str()) != 0) ::_exit(126);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    // Keeps the test's own descriptors from leaking into the program. err and none are normally
    // closed here too; their duplicates 2 and 0 stay open.
    for (int fd = 3; fd < 256; ++fd) {
      bool keep = false;
      for (int inherited : inheritFds) keep = keep || fd == inherited;
      if (!keep) ::close(fd);
    }
    // The pointers refer to path and args themselves, which stay alive until execv replaces the
    // process; the array must end with a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  const int status = waitFor(pid, limit);
  RunResult result;
  // A normal exit keeps its code; death by SIGKILL gives 128 + 9 = 137.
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
    // After 25 rows the next line must be the rule of 80 dashes, and only then is the screen
    // stored. A last dump lacking its rule is therefore still in screen after the loop and counts
    // as cut short.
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
  // A row of blanks alone has no such position and yields an empty string.
  const std::size_t end = row.find_last_not_of(' ');
  return end == std::string::npos ? "" : row.substr(0, end + 1);
}

}  // namespace q7::test
