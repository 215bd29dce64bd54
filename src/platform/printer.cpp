#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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

constexpr std::array<std::string_view, 9> kDeviceNames = {"LPT1", "LPT2", "LPT3", "PRN", "COM1",
                                                          "COM2", "COM3", "COM4", "AUX"};
constexpr int kProgressTimeoutMs = 30000;
constexpr auto kCommandEndWait = std::chrono::seconds(60);
// How long a command given SIGTERM, or one whose input is closed as the program lets go of
// the channel, has to end before its process group is killed.
constexpr auto kCommandGrace = std::chrono::seconds(2);
constexpr auto kPollStep = std::chrono::milliseconds(10);

// The device name in its one spelling ("lpt1:" is LPT1), or empty when it is none.
std::string normalDeviceName(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // One colon is dropped, after the outer blanks, so " lpt1: " gives LPT1 but "LPT1 :" keeps an
  // inner blank and matches nothing.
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
    // A quoted part joins whatever touches it: a"b c"d is the one word ab cd, and "" alone is an
    // empty word.
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
      if (text[i] == '"' || text[i] == '\'') {
        std::size_t close = text.find(text[i], i + 1);
        // An unclosed quote fails the whole text; words already found stay in the list, so the
        // caller must go by the result.
        if (close == std::string_view::npos) return false;
        word.append(text.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        word += text[i++];
      }
    }
    words.push_back(std::move(word));
  }
  // Blank text counts as failure, so a command route from the configuration has at least a program
  // word.
  return !words.empty();
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // The last directory has no colon after it; npos + 1 would wrap to 0, remove nothing and loop
    // for ever.
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (dir.empty()) continue;
    if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

PrinterRoute spoolRoute(const std::string& device) {
  return PrinterRoute{PrinterKind::file, {}, configDirectory() / "spool" / (device + ".txt"), {}};
}

// "PATH [a4|letter]": the paper word, in any case, is taken off the end of the path.
bool pdfRoute(std::string_view rest, PrinterRoute& route) {
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  const std::size_t blank = rest.find_last_of(" \t");
  if (blank != std::string_view::npos) {
    std::string word(rest.substr(blank + 1));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "a4" || word == "letter") {
      route.paper = word == "a4" ? PdfPaper::a4 : PdfPaper::letter;
      rest = rest.substr(0, blank);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    }
  }
  if (rest.empty()) return false;
  route.kind = PrinterKind::pdf;
  route.path = configPath(rest);
  return true;
}

int deviceWriteError(int err) {
  switch (err) {
    case ENOSPC: return dos::kOutOfPaper;
    case EIO: return dos::kDeviceIoError;
    case EAGAIN:
    case ETIMEDOUT: return dos::kDeviceTimeout;
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case ENOENT: return dos::kDiskNotReady;
    default: return dos::kDeviceFault;
  }
}

int commandWriteError(int err) {
  if (err == EIO) return dos::kDeviceIoError;
  if (err == EAGAIN || err == ETIMEDOUT) return dos::kDeviceTimeout;
  return dos::kDeviceFault;
}

int writeError(const PrinterChannel& channel, int err) {
  return channel.pid >= 0 ? commandWriteError(err) : deviceWriteError(err);
}

void closeAllFrom(int first) {
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, first, ~0U, 0) == 0) return;
#endif
  // Used when the system call is not defined or fails; it reaches descriptors up to 1023.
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
    // A group of its own, so that ending the job ends whatever the command started too.
    ::setpgid(0, 0);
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
  if (pid > 0) ::setpgid(pid, pid);  // set on both sides: neither may find it unset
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
    channel.problem = host::errorText(childErr);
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
      channel.problem = route.problem.empty() ? "not ready" : route.problem;
      return dos::kDiskNotReady;
    case PrinterKind::command: {
      const int error = startCommand(route.argv, channel);
      if (error != dos::kOk && channel.problem.empty())
        channel.problem = "the command cannot be started";
      return error;
    }
    case PrinterKind::device: {
      int fd = ::open(route.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) {
        channel.problem = host::errorText(errno);
        return dos::kDiskNotReady;
      }
      channel.fd = fd;
      return dos::kOk;
    }
    case PrinterKind::pdf: {
      // The file is made when the job ends; what would stop it is told now.
      struct stat st {};
      if (::stat(route.path.parent_path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        channel.problem = host::errorText(ENOENT);
        return dos::kDiskNotReady;
      }
      // Seen as the write at the job's end will see it: a link is never written through,
      // and a write-protected file is never replaced.
      if (::lstat(route.path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
          channel.problem = "a directory, not a file";
          return dos::kPathAccessError;
        }
        if (S_ISLNK(st.st_mode) || host::isWriteProtected(st)) {
          channel.problem =
              S_ISLNK(st.st_mode) ? std::string(host::kLinkRefused) : host::errorText(EACCES);
          return dos::kPathAccessError;
        }
      }
      channel.toPdf = true;
      channel.pdfPath = route.path;
      channel.paper = route.paper;
      return dos::kOk;
    }
    case PrinterKind::file: {
      std::error_code ec;
      fs::create_directories(route.path.parent_path(), ec);
      // Any existing file may be printed to (a device too), so the file is opened here and
      // only written through the host file layer, whose failures tests can inject.
      int fd =
          ::open(route.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd < 0) {
        const int err = errno;
        channel.problem = host::errorText(err);
        return dos::fromWriteErrno(err);
      }
      struct stat st {};
      if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        channel.problem = "a directory, not a file";
        return dos::kPathAccessError;
      }
      host::adopt(fd, route.path.string(), channel.file);
      channel.jobStart = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
      channel.toFile = true;
      return dos::kOk;
    }
  }
  return dos::kDiskNotReady;
}

std::string describe(const PrinterRoute& route) {
  switch (route.kind) {
    case PrinterKind::command: {
      std::string text = "command";
      for (const auto& word : route.argv) text += " " + word;
      return text;
    }
    case PrinterKind::device: return "device " + route.path.string();
    case PrinterKind::file: return "file " + route.path.string();
    case PrinterKind::pdf: return "pdf " + route.path.string();
    case PrinterKind::notReady: break;
  }
  return {};
}

enum class CommandState : uint8_t { running, ended, gone };

// Whether the command has ended, without reaping it: its process group stays in place until
// it is reaped. ok is set to whether it exited with status 0. gone: it is no child of ours
// any more (reaped elsewhere), and nothing of it may be signalled.
CommandState commandState(pid_t pid, bool& ok) {
  siginfo_t info{};
  int result;
  do {
    result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return CommandState::gone;
  if (info.si_pid != pid) return CommandState::running;
  ok = info.si_code == CLD_EXITED && info.si_status == 0;
  return CommandState::ended;
}

bool commandEnded(pid_t pid, bool& ok) { return commandState(pid, ok) != CommandState::running; }

// True when nothing holds the pipe's reading end any more: what is in it is never read.
bool nobodyReads(int fd) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLERR) != 0;
}

// Waits until the command has taken every byte written to its pipe: ok when the pipe is
// empty; 25 when bytes are left that nobody will read (the command, and whatever it started,
// let go of its input, or it failed): a short job fits the pipe, so the writes alone cannot
// tell; 24 when nothing was read for 30 seconds.
int awaitJobTaken(const PrinterChannel& channel) {
  int lastUnread = -1;
  auto deadline = std::chrono::steady_clock::now();
  for (;;) {
    // Whether it has ended is asked first: the bytes left then are left for good.
    bool ok = false;
    const bool ended = commandEnded(channel.pid, ok);
    int unread = 0;
    if (::ioctl(channel.fd, FIONREAD, &unread) != 0 || unread <= 0) return dos::kOk;
    if ((ended && !ok) || nobodyReads(channel.fd)) return dos::kDeviceFault;
    if (unread != lastUnread) {
      lastUnread = unread;
      deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgressTimeoutMs);
    } else if (std::chrono::steady_clock::now() > deadline) {
      return dos::kDeviceTimeout;
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

// Waits for the command to end, for at most the given time; true when it did.
bool awaitCommandEnd(pid_t pid, std::chrono::steady_clock::duration limit, bool& ok) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!commandEnded(pid, ok)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

// Ends the command's process group, SIGTERM first and SIGKILL for what is left after the
// grace time, and reaps the command.
void endCommand(PrinterChannel& channel) {
  if (channel.pid < 0) return;
  const pid_t pid = std::exchange(channel.pid, -1);
  bool ok = false;
  const CommandState state = commandState(pid, ok);
  if (state == CommandState::gone) return;
  if (state == CommandState::running) {
    ::kill(-pid, SIGTERM);
    awaitCommandEnd(pid, kCommandGrace, ok);
  }
  // The group may outlive its leader; the leader, not reaped yet, keeps its id reserved.
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Reaps a command that has ended.
void reap(PrinterChannel& channel) {
  const pid_t pid = std::exchange(channel.pid, -1);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

int closeCommand(PrinterChannel& channel) {
  if (channel.fd >= 0) {
    const int taken = awaitJobTaken(channel);
    // A command that is only slow keeps its pipe: the next close waits again.
    if (taken == dos::kDeviceTimeout) return taken;
    ::close(channel.fd);
    channel.fd = -1;
    if (taken != dos::kOk) {
      endCommand(channel);
      return taken;
    }
  }
  bool ok = false;
  // One still running is waited for again by the next close.
  if (!awaitCommandEnd(channel.pid, kCommandEndWait, ok)) return dos::kDeviceTimeout;
  if (!ok) {
    endCommand(channel);
    return dos::kDeviceFault;
  }
  reap(channel);
  return dos::kOk;
}

// Lets go of the channel when it is dropped unclosed: a command is given its end of input
// and a moment to finish before its group is ended; a file keeps what it was given.
void releasePrinter(PrinterChannel& channel) {
  if (channel.fd >= 0) ::close(channel.fd);
  channel.fd = -1;
  host::close(channel.file);
  channel.toPdf = false;
  bool ok = false;
  if (channel.pid >= 0 && awaitCommandEnd(channel.pid, kCommandGrace, ok)) {
    reap(channel);
  } else {
    endCommand(channel);
  }
  channel.toFile = false;
}

}  // namespace

PrinterChannel::PrinterChannel(PrinterChannel&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      pid(std::exchange(other.pid, -1)),
      file(std::move(other.file)),
      jobStart(other.jobStart),
      description(std::move(other.description)),
      problem(std::move(other.problem)),
      toFile(std::exchange(other.toFile, false)),
      toPdf(std::exchange(other.toPdf, false)),
      pdfPath(std::move(other.pdfPath)),
      paper(other.paper) {}

PrinterChannel& PrinterChannel::operator=(PrinterChannel&& other) noexcept {
  if (this != &other) {
    releasePrinter(*this);
    fd = std::exchange(other.fd, -1);
    pid = std::exchange(other.pid, -1);
    file = std::move(other.file);
    jobStart = other.jobStart;
    description = std::move(other.description);
    problem = std::move(other.problem);
    toFile = std::exchange(other.toFile, false);
    toPdf = std::exchange(other.toPdf, false);
    pdfPath = std::move(other.pdfPath);
    paper = other.paper;
  }
  return *this;
}

PrinterChannel::~PrinterChannel() { releasePrinter(*this); }

bool printerOpen(const PrinterChannel& channel) {
  if (channel.toPdf) return true;
  return channel.toFile ? channel.file.isOpen() : channel.fd >= 0;
}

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
    } else if (kind == "pdf" && pdfRoute(rest, route)) {
      // pdfRoute has set it.
    } else if (kind == "spool" && rest.empty()) {
      route = spoolRoute(device);
    } else {
      problems.push_back(where +
                         "expected \"command PROGRAM ARGS\", \"device PATH\", \"file PATH\", \"pdf "
                         "PATH [a4|letter]\" or \"spool\"");
      route.problem = "printers line " + std::to_string(line.line) + " is malformed";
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
    return PrinterRoute{
        PrinterKind::notReady, {}, {}, "cannot read printers: " + host::errorText(err)};
  }
  if ((device == "PRN" || device == "LPT1") && onPath("lp"))
    return PrinterRoute{PrinterKind::command, {"lp"}, {}, {}};
  return spoolRoute(device);
}

int openPrinter(std::string_view deviceName, PrinterChannel& channel) {
  releasePrinter(channel);
  channel.problem.clear();
  std::string device = normalDeviceName(deviceName);
  if (device.empty()) {
    channel.description.clear();
    channel.problem = "not a printer device name";
    return dos::kPathAccessError;
  }
  PrinterRoute route = printerRoute(device);
  channel.description = describe(route);
  return openRoute(route, channel);
}

int writePrinter(PrinterChannel& channel, const void* data, std::size_t size,
                 std::size_t* written) {
  if (written) *written = 0;
  if (!printerOpen(channel)) return dos::kDiskNotReady;
  if (channel.toFile) {
    // What part of a failed write reached the file is not known: none of it counts as
    // written, and a retry cuts the file back (abandonPrinter) before sending the job again.
    if (const int err = host::write(channel.file, data, size)) return dos::fromWriteErrno(err);
    if (written) *written = size;
    return dos::kOk;
  }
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
  channel.toPdf = false;
  if (channel.toFile) {
    const int err = host::close(channel.file);
    channel.toFile = false;
    return err ? dos::fromWriteErrno(err) : dos::kOk;
  }
  if (channel.pid >= 0) return closeCommand(channel);
  int result = dos::kOk;
  if (channel.fd >= 0 && ::close(channel.fd) != 0 && errno != EINTR)
    result = deviceWriteError(errno);
  channel.fd = -1;
  return result;
}

void abandonPrinter(PrinterChannel& channel) {
  // The command is ended before its input is closed: an end of its input would let it print
  // what it has.
  endCommand(channel);
  if (channel.fd >= 0) ::close(channel.fd);
  channel.fd = -1;
  if (channel.toFile && channel.file.isOpen()) {
    uint64_t bytes = 0;
    if (host::size(channel.file, bytes) == 0 && bytes > channel.jobStart)
      host::truncate(channel.file, channel.jobStart);
  }
  host::close(channel.file);
  channel.toFile = false;
  channel.toPdf = false;
}

}  // namespace q7
