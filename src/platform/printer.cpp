#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/dos_error.h"
#include "platform/host_file.h"
#include "platform/user_config.h"

namespace q7 {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 9> kDeviceNames = {
    "LPT1", "LPT2", "LPT3", "PRN", "COM1", "COM2", "COM3", "COM4", "AUX"};
constexpr int kProgressTimeoutMs = 30000;
constexpr auto kCommandEndWait = std::chrono::seconds(60);

// The device name in its one spelling ("lpt1:" is LPT1), or empty when it is none.
std::string normalDeviceName(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto device : kDeviceNames)
    if (upper == device) return upper;
  return {};
}

// The words of a command: blanks separate them, quotes group them.
bool splitWords(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string word;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
      if (text[i] == '"' || text[i] == '\'') {
        std::size_t close = text.find(text[i], i + 1);
        if (close == std::string_view::npos) return false;
        word.append(text.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        word += text[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return !words.empty();
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (dir.empty()) continue;
    if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

PrinterRoute spoolRoute(const std::string& device) {
  return PrinterRoute{PrinterKind::file, {}, configDirectory() / "spool" / (device + ".txt")};
}

int deviceWriteError(int err) {
  switch (err) {
    case ENOSPC:
      return dos::kOutOfPaper;
    case EIO:
      return dos::kDeviceIoError;
    case EAGAIN:
    case ETIMEDOUT:
      return dos::kDeviceTimeout;
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case ENOENT:
      return dos::kDiskNotReady;
    default:
      return dos::kDeviceFault;
  }
}

int commandWriteError(int err) {
  if (err == EIO) return dos::kDeviceIoError;
  if (err == EAGAIN || err == ETIMEDOUT) return dos::kDeviceTimeout;
  return dos::kDeviceFault;
}

int writeError(const PrinterChannel& channel, int err) {
  if (channel.toFile) return dos::fromWriteErrno(err);
  return channel.pid >= 0 ? commandWriteError(err) : deviceWriteError(err);
}

void closeAllFrom(int first) {
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, first, ~0U, 0) == 0) return;
#endif
  for (int fd = first; fd < 1024; ++fd) ::close(fd);
}

// Starts the command with a pipe to its standard input; its output goes nowhere, so that it
// cannot write over the screen. Returns 71 when it cannot be started.
int startCommand(const std::vector<std::string>& argv, PrinterChannel& channel) {
  int data[2], report[2];
  if (::pipe2(data, O_CLOEXEC) != 0) return dos::fromErrno(errno);
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(data[0]);
    ::close(data[1]);
    return dos::fromErrno(errno);
  }
  std::vector<char*> args;
  for (const auto& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int nullFd = ::open("/dev/null", O_RDWR);
    ::dup2(data[0], STDIN_FILENO);
    ::dup2(nullFd, STDOUT_FILENO);
    ::dup2(nullFd, STDERR_FILENO);
    ::dup2(report[1], 3);
    closeAllFrom(4);
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execvp(args[0], args.data());
    int err = errno;
    [[maybe_unused]] auto n = ::write(3, &err, sizeof err);
    ::_exit(127);
  }
  ::close(data[0]);
  ::close(report[1]);
  if (pid < 0) {
    ::close(data[1]);
    ::close(report[0]);
    return dos::fromErrno(errno);
  }
  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n > 0) {
    ::close(data[1]);
    ::waitpid(pid, nullptr, 0);
    return dos::kDiskNotReady;
  }
  // Written without blocking, so that a command that stops reading gives a timeout.
  ::fcntl(data[1], F_SETFL, ::fcntl(data[1], F_GETFL) | O_NONBLOCK);
  channel.fd = data[1];
  channel.pid = pid;
  return dos::kOk;
}

int openRoute(const PrinterRoute& route, PrinterChannel& channel) {
  switch (route.kind) {
    case PrinterKind::notReady:
      return dos::kDiskNotReady;
    case PrinterKind::command:
      return startCommand(route.argv, channel);
    case PrinterKind::device: {
      int fd = ::open(route.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) return dos::kDiskNotReady;
      channel.fd = fd;
      return dos::kOk;
    }
    case PrinterKind::file: {
      std::error_code ec;
      fs::create_directories(route.path.parent_path(), ec);
      int fd = ::open(route.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd < 0) return dos::fromWriteErrno(errno);
      struct stat st {};
      if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return dos::kPathAccessError;
      }
      channel.fd = fd;
      channel.toFile = true;
      return dos::kOk;
    }
  }
  return dos::kDiskNotReady;
}

std::string describe(const std::string& device, const PrinterRoute& route) {
  switch (route.kind) {
    case PrinterKind::command: {
      std::string text = device + ": command";
      for (const auto& word : route.argv) text += " " + word;
      return text;
    }
    case PrinterKind::device:
      return device + ": device " + route.path.string();
    case PrinterKind::file:
      return device + ": file " + route.path.string();
    case PrinterKind::notReady:
      break;
  }
  return device + ": not ready";
}

// Waits for the print command to end, for at most a minute; 0 when it ended well.
int reapCommand(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kCommandEndWait;
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? dos::kOk : dos::kDeviceFault;
    if (done < 0 && errno != EINTR) return dos::kDeviceFault;
    if (std::chrono::steady_clock::now() > deadline) return dos::kDeviceTimeout;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

PrinterChannel::PrinterChannel(PrinterChannel&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      pid(std::exchange(other.pid, -1)),
      description(std::move(other.description)),
      toFile(other.toFile) {}

PrinterChannel& PrinterChannel::operator=(PrinterChannel&& other) noexcept {
  if (this != &other) {
    closePrinter(*this);
    fd = std::exchange(other.fd, -1);
    pid = std::exchange(other.pid, -1);
    description = std::move(other.description);
    toFile = other.toFile;
  }
  return *this;
}

PrinterChannel::~PrinterChannel() { closePrinter(*this); }

bool isDeviceName(std::string_view name) { return !normalDeviceName(name).empty(); }

std::map<std::string, PrinterRoute> parsePrinterConfig(std::string_view text,
                                                       std::vector<std::string>& problems) {
  std::map<std::string, PrinterRoute> routes;
  for (const auto& line : parseConfigLines(text, "printers", problems)) {
    std::string where = "printers line " + std::to_string(line.line) + ": ";
    std::string device = normalDeviceName(line.name);
    if (device.empty()) {
      problems.push_back(where + "\"" + line.name + "\" is not a printer device name");
      continue;
    }
    PrinterRoute route;
    std::string_view value = line.value;
    std::size_t blank = value.find_first_of(" \t");
    std::string_view kind = value.substr(0, blank);
    std::string_view rest = blank == std::string_view::npos ? "" : value.substr(blank + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    // A command needs a program: an empty first word ('' or "") is no command.
    if (kind == "command" && splitWords(rest, route.argv) && !route.argv.front().empty()) {
      route.kind = PrinterKind::command;
    } else if ((kind == "device" || kind == "file") && !rest.empty()) {
      route.kind = kind == "device" ? PrinterKind::device : PrinterKind::file;
      route.path = configPath(rest);
    } else if (kind == "spool" && rest.empty()) {
      route = spoolRoute(device);
    } else {
      problems.push_back(where + "expected \"command PROGRAM ARGS\", \"device PATH\", \"file PATH\" or \"spool\"");
    }
    routes[device] = route;
  }
  return routes;
}

PrinterRoute printerRoute(std::string_view deviceName) {
  std::string device = normalDeviceName(deviceName);
  if (device.empty()) return {};
  std::string text;
  int err = host::readFile((configDirectory() / "printers").string(), text);
  if (err == 0) {
    std::vector<std::string> problems;
    auto routes = parsePrinterConfig(text, problems);
    if (auto it = routes.find(device); it != routes.end()) return it->second;
  } else if (err != ENOENT) {
    return {};
  }
  if ((device == "PRN" || device == "LPT1") && onPath("lp"))
    return PrinterRoute{PrinterKind::command, {"lp"}, {}};
  return spoolRoute(device);
}

int openPrinter(std::string_view deviceName, PrinterChannel& channel) {
  closePrinter(channel);
  std::string device = normalDeviceName(deviceName);
  if (device.empty()) return dos::kPathAccessError;
  PrinterRoute route = printerRoute(device);
  channel.description = describe(device, route);
  return openRoute(route, channel);
}

int writePrinter(PrinterChannel& channel, const void* data, std::size_t size,
                 std::size_t* written) {
  if (written) *written = 0;
  if (channel.fd < 0) return dos::kDiskNotReady;
  // A print command that has ended must give an error, not a SIGPIPE that ends the program:
  // the signal is held back for the write and a pending one is taken away afterwards.
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  int result = dos::kOk;
  while (done < size) {
    ssize_t n = ::write(channel.fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      result = writeError(channel, errno);
      break;
    }
    pollfd wait{channel.fd, POLLOUT, 0};
    int ready = ::poll(&wait, 1, kProgressTimeoutMs);
    if (ready == 0) {
      result = dos::kDeviceTimeout;
      break;
    }
    if (ready < 0 && errno != EINTR) {
      result = writeError(channel, errno);
      break;
    }
  }
  timespec zero{0, 0};
  while (::sigtimedwait(&pipeSet, nullptr, &zero) == SIGPIPE) {
  }
  ::pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  if (written) *written = done;
  return result;
}

int closePrinter(PrinterChannel& channel) {
  int result = dos::kOk;
  if (channel.fd >= 0) {
    if (::close(channel.fd) != 0 && errno != EINTR) result = writeError(channel, errno);
    channel.fd = -1;
  }
  if (channel.pid >= 0) {
    int ended = reapCommand(channel.pid);
    if (result == dos::kOk) result = ended;
    // A command that has not ended yet is still waited for by the next close.
    if (ended != dos::kDeviceTimeout) channel.pid = -1;
  }
  channel.toFile = false;
  return result;
}

void abandonPrinter(PrinterChannel& channel) {
  if (channel.fd >= 0) ::close(channel.fd);
  channel.fd = -1;
  if (channel.pid >= 0) ::waitpid(channel.pid, nullptr, WNOHANG);
  channel.pid = -1;
  channel.toFile = false;
}

}  // namespace q7
