#include "platform/host_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace q7::host {

namespace {

// ---- The fault switch ----

struct FaultSwitch {
  std::vector<Fault> rules;
  std::vector<uint32_t> calls;  // per rule, the calls it has seen since the rules were set
};

// calls[i] belongs to rules[i]; setFaults is the one place that changes the length of either, and
// it sets both.
FaultSwitch gFaults;

// What the rules decided for one call; the default values let it go ahead. A parsed rule sets
// error or kill, not both.
struct Injected {
  int error = 0;
  std::size_t keep = 0;
  bool kill = false;
};

// Counts one call of op on path for every rule that sees it and says whether one makes it
// fail (or be the last call of the process).
Injected injected(FaultOp op, const std::string& path) {
  Injected hit;
  for (std::size_t i = 0; i < gFaults.rules.size(); ++i) {
    const Fault& f = gFaults.rules[i];
    if (f.op != op || (!f.within.empty() && path.find(f.within) == std::string::npos)) continue;
    uint32_t& count = gFaults.calls[i];
    // The count stops at its maximum, since wrapping round to 0 would make an old rule hit again.
    if (count < UINT32_MAX) ++count;
    // The first rule that hits decides the outcome, but the loop goes on so that later rules still
    // count this call. With nth 3 the third call is hit; with onward also set, the fourth and
    // later ones are too.
    if (!hit.error && !hit.kill && (count == f.nth || (f.onward && count > f.nth)))
      hit = {f.error, f.keep, f.kill};
  }
  return hit;
}

// After a call that a KILL rule picked: the process ends here, as if the machine stopped.
void endIfKilled(const Injected& fault) {
  // SIGKILL cannot be caught, so no destructor or exit handler runs and nothing gets tidied up.
  if (fault.kill) ::kill(::getpid(), SIGKILL);
}

constexpr struct {
  const char* name;
  int value;
} kErrnoNames[] = {
    {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},
    {"EIO", EIO},       {"EACCES", EACCES}, {"EPERM", EPERM},
    {"EROFS", EROFS},   {"ENOENT", ENOENT}, {"EMFILE", EMFILE},
};

// The whole text must be digits: from_chars stops at the first other character, so "12x" is caught
// by comparing end. A sign, an empty text or a number too large for 64 bits is refused as well.
// value may have changed even when the result is false.
bool parseNumber(std::string_view text, uint64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

bool parseRule(std::string_view text, Fault& f, std::string& error) {
  error = "bad rule \"" + std::string(text) + "\" (OP:N[+]:ERRNO[:BYTES][@TEXT])";
  f.within.clear();
  if (std::size_t at = text.find('@'); at != std::string_view::npos) {
    f.within = std::string(text.substr(at + 1));
    text = text.substr(0, at);
    if (f.within.empty()) return false;
  }
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    std::size_t colon = text.find(':', from);
    parts.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
    if (colon == std::string_view::npos) break;
    from = colon + 1;
  }
  if (parts.size() < 3 || parts.size() > 4) return false;
  if (parts[0] == "write")
    f.op = FaultOp::write;
  else if (parts[0] == "fsync")
    f.op = FaultOp::fsync;
  else if (parts[0] == "create")
    f.op = FaultOp::create;
  else
    return false;
  std::string_view nth = parts[1];
  f.onward = !nth.empty() && nth.back() == '+';
  if (f.onward) nth.remove_suffix(1);
  uint64_t number = 0;
  if (!parseNumber(nth, number) || number < 1 || number > UINT32_MAX) return false;
  f.nth = static_cast<uint32_t>(number);
  f.error = 0;
  f.kill = parts[2] == "KILL";
  for (const auto& e : kErrnoNames)
    if (parts[2] == e.name) f.error = e.value;
  if (f.error == 0 && !f.kill) {
    if (!parseNumber(parts[2], number) || number < 1 || number > 4095) return false;
    f.error = static_cast<int>(number);
  }
  f.keep = 0;
  if (parts.size() == 4) {
    if (f.op != FaultOp::write || f.kill || !parseNumber(parts[3], number)) return false;
    f.keep = static_cast<std::size_t>(number);
  }
  error.clear();
  return true;
}

// ---- Files ----

int openFlags(Access access) {
  switch (access) {
    case Access::read: return O_RDONLY;
    case Access::update: return O_RDWR;
    case Access::openOrCreate: return O_RDWR | O_CREAT;
    case Access::truncate: return O_RDWR | O_CREAT | O_TRUNC;
    case Access::append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Marks the handle failed; for a write at the file position, done bytes of which reached
// the file, remembers where it began.
int fail(File& file, int error, bool atPosition, std::size_t done) {
  // error arrives by value, so the lseek below cannot disturb it by changing errno.
  file.failure = error;
  file.resumeAt = -1;
  if (atPosition) {
    // The position has already moved past the stored bytes, so the write began done bytes back: at
    // 510 with 10 bytes stored, it began at 500. If lseek fails, resumeAt stays -1.
    off_t now = ::lseek(file.fd, 0, SEEK_CUR);
    if (now >= 0) file.resumeAt = static_cast<int64_t>(now) - static_cast<int64_t>(done);
  }
  return error;
}

// Writes at offset, or at the file position when offset is negative.
int writeBytes(File& file, int64_t offset, const void* data, std::size_t size) {
  if (file.fd < 0 || !file.writable) return EBADF;
  // Tested before the rules are consulted, so that a refused write uses up no count.
  if (file.failed()) return file.failure;
  const bool atPosition = offset < 0;
  Injected fault = injected(FaultOp::write, file.path);
  // keep is capped by size: with keep 10, a write of 4 bytes stores all 4 and still reports the
  // error below.
  const std::size_t allowed = fault.error ? std::min(size, fault.keep) : size;
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  // The system may store less than asked, so the loop goes on with the remainder. A write of size
  // 0 skips it, yet has been counted as a call.
  while (done < allowed) {
    ssize_t n = atPosition ? ::write(file.fd, in + done, allowed - done)
                           : ::pwrite(file.fd, in + done, allowed - done,
                                      static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(file, errno, atPosition, done);
    // A write that makes no progress is reported as a full disk; repeating it could loop forever.
    if (n == 0) return fail(file, ENOSPC, atPosition, done);
    done += static_cast<std::size_t>(n);
  }
  if (fault.error) return fail(file, fault.error, atPosition, done);
  endIfKilled(fault);
  return 0;
}

// Repeats short reads until size bytes have come or the file ends. On an error got still tells how
// many bytes arrived before it.
int readBytes(File& file, int64_t offset, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (file.fd < 0) return EBADF;
  auto* out = static_cast<char*>(data);
  while (got < size) {
    ssize_t n = offset < 0 ? ::read(file.fd, out + got, size - got)
                           : ::pread(file.fd, out + got, size - got,
                                     static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

// fsync of a descriptor, counted by the fault switch. File systems that cannot sync (EINVAL,
// EROFS for some special files) have nothing to sync.
int syncDescriptor(int fd, const std::string& path) {
  // An injected failure returns without syncing, whereas a KILL rule lets the sync finish first.
  const Injected fault = injected(FaultOp::fsync, path);
  if (fault.error) return fault.error;
  if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) return errno;
  endIfKilled(fault);
  return 0;
}

// A regular file that nobody may write.
bool writeProtected(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// "data/x" gives "data", a bare "x" gives "." and "/x" gives "/", where cutting at the slash would
// leave an empty name that cannot be opened.
std::string directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory that holds path, opened for the calls that work on its entries (openat,
// renameat, unlinkat) and for syncing it. A directory that may be written but not read is
// opened as a place only (O_PATH), and cannot be synced. Returns the descriptor or -1.
struct Directory {
  int fd = -1;
  std::string path;
  bool syncable = false;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  explicit Directory(const std::string& filePath) : path(directoryOf(filePath)) {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    syncable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  ~Directory() {
    if (fd >= 0) ::close(fd);
  }
  int sync() const { return syncable ? syncDescriptor(fd, path) : 0; }
};

// The kind of the entry name in dir, its link not followed: 0 for a regular file that may be
// written, else the errno that refuses it (ELOOP a link, EISDIR a directory, EINVAL any other
// kind, EACCES write-protected, ENOENT none there).
int entryRefusal(int dir, const std::string& name, struct stat& st) {
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  return writeProtected(st) ? EACCES : 0;
}

// Makes the file name in dir, which must not be there: never through a link, never an
// existing file. What stands there already is a leftover of this suite's (the names are its
// own), so it is removed, a link itself and not its target, and the create tried again.
// path is the whole path, for the fault switch. Returns fd or -1 with errno.
int createFresh(int dir, const std::string& name, const std::string& path, Injected& fault) {
  fault = injected(FaultOp::create, path);
  if (fault.error) {
    errno = fault.error;
    return -1;
  }
  constexpr int kFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::openat(dir, name.c_str(), kFlags, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

// The source is left with fd -1, so its destructor does not close the descriptor that now belongs
// here.
File::File(File&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      writable(other.writable),
      appending(other.appending),
      failure(other.failure),
      resumeAt(other.resumeAt),
      path(std::move(other.path)) {}

// The file held so far is closed first, and an error from that is dropped. Without the self check,
// assigning a File to itself would close it.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close(*this);
    fd = std::exchange(other.fd, -1);
    writable = other.writable;
    appending = other.appending;
    failure = other.failure;
    resumeAt = other.resumeAt;
    path = std::move(other.path);
  }
  return *this;
}

// A destructor cannot report a failed close, so code that needs to know calls close itself;
// closing twice does no harm.
File::~File() { close(*this); }

int openFlagsOf(Access access) { return openFlags(access) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC; }

int createFault(Access access, const std::string& path) {
  if (!(openFlags(access) & O_CREAT)) return 0;
  return injected(FaultOp::create, path).error;
}

bool isWriteProtected(const struct stat& st) { return writeProtected(st); }

int takeOpened(int fd, const std::string& path, Access access, File& file) {
  close(file);
  file.path = path;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return err;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  file.writable = access != Access::read;
  file.appending = access == Access::append;
  return 0;
}

namespace {

int openPath(const std::string& path, Access access, File& file, bool keepAcrossExec,
             bool followLink) {
  close(file);
  file.path = path;
  // Checked before the open, which would already empty a file opened to be truncated.
  struct stat before {};
  const int found = followLink ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before);
  if (access != Access::read && found == 0 && writeProtected(before)) return EACCES;
  Injected fault;
  if (openFlags(access) & O_CREAT) {
    fault = injected(FaultOp::create, path);
    if (fault.error) return fault.error;
  }
  // Opened without blocking so that a FIFO cannot hang the program; only regular files pass.
  // Unless told to follow it, a link at the name fails the open itself (ELOOP): no link put
  // in place after any check can lead the open elsewhere.
  const int flags =
      (openFlagsOf(access) & ~(keepAcrossExec ? O_CLOEXEC : 0)) | (followLink ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return errno;
  if (int err = takeOpened(fd, path, access, file)) return err;
  endIfKilled(fault);
  return 0;
}

}  // namespace

int open(const std::string& path, Access access, File& file, bool keepAcrossExec) {
  return openPath(path, access, file, keepAcrossExec, false);
}

// Ownership passes to file, which will close fd. The close here also resets appending, failure and
// resumeAt, so the remaining fields are all that need setting.
void adopt(int fd, const std::string& path, File& file) {
  close(file);
  file.fd = fd;
  file.writable = true;
  file.path = path;
}

int close(File& file) {
  int err = 0;
  // An interrupted close is neither an error nor repeated: on Linux the descriptor is already
  // released, and its number may by then belong to another file.
  if (file.fd >= 0 && ::close(file.fd) != 0 && errno != EINTR) err = errno;
  file.fd = -1;
  file.writable = false;
  file.appending = false;
  file.failure = 0;
  file.resumeAt = -1;
  return err;
}

int readAt(File& file, uint64_t offset, void* data, std::size_t size, std::size_t& got) {
  // The helper takes a signed offset and reads a negative one as "at the file position", so an
  // offset past INT64_MAX must not reach it.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return EINVAL;
  return readBytes(file, static_cast<int64_t>(offset), data, size, got);
}

int read(File& file, void* data, std::size_t size, std::size_t& got) {
  return readBytes(file, -1, data, size, got);
}

int writeAt(File& file, uint64_t offset, const void* data, std::size_t size) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return EINVAL;
  return writeBytes(file, static_cast<int64_t>(offset), data, size);
}

int write(File& file, const void* data, std::size_t size) {
  return writeBytes(file, -1, data, size);
}

// Moving the position does not lift a sticky failure.
int seek(File& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return EINVAL;
  return ::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

int size(File& file, uint64_t& bytes) {
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return errno;
  bytes = static_cast<uint64_t>(st.st_size);
  return 0;
}

int truncate(File& file, uint64_t bytes) {
  if (file.fd < 0 || !file.writable) return EBADF;
  // ftruncate leaves the file position alone, so after a cut a sequential write needs a seek
  // first, or it may leave a gap that reads as zeros.
  return ::ftruncate(file.fd, static_cast<off_t>(bytes)) == 0 ? 0 : errno;
}

int sync(File& file) {
  if (file.fd < 0 || !file.writable) return 0;
  if (file.failed()) return file.failure;
  if (int err = syncDescriptor(file.fd, file.path)) {
    file.failure = err;
    // A failed sync has no starting point to return to, so resume will just clear the failure.
    file.resumeAt = -1;
    return err;
  }
  return 0;
}

int resume(File& file) {
  if (!file.failed()) return 0;
  // resumeAt is negative after a failed sync or positioned write, where the file position needs no
  // repair. If the repair fails, the handle stays failed and resume can be tried again.
  if (file.resumeAt >= 0) {
    const off_t at = static_cast<off_t>(file.resumeAt);
    if (file.appending ? ::ftruncate(file.fd, at) != 0 : ::lseek(file.fd, at, SEEK_SET) < 0)
      return errno;
  }
  file.failure = 0;
  file.resumeAt = -1;
  return 0;
}

int readFile(const std::string& path, std::string& content) {
  content.clear();
  File file;
  if (int err = openPath(path, Access::read, file, false, true)) return err;
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    if (int err = read(file, buffer, sizeof buffer, got)) return err;
    if (got == 0) return 0;
    content.append(buffer, got);
  }
}

std::string errorText(int err) {
  switch (err) {
    case EISDIR: return "a directory, not a file";
    case EINVAL: return "not a regular file";
    case ELOOP: return kLinkRefused;
    default: return std::strerror(err);
  }
}

int replaceFile(const std::string& path, std::string_view bytes, mode_t allowed) {
  const Directory dir(path);
  if (dir.fd < 0) return errno;
  const std::string name = nameOf(path);
  const std::string temporaryName = name + kReplacementSuffix;
  struct stat old {};
  const int refusal = entryRefusal(dir.fd, name, old);
  const bool hadOld = refusal == 0;
  int err = refusal == ENOENT ? 0 : refusal;
  Injected fault;
  File out;
  if (!err) {
    const int fd = createFresh(dir.fd, temporaryName, path + kReplacementSuffix, fault);
    err = fd < 0 ? errno : takeOpened(fd, path + kReplacementSuffix, Access::truncate, out);
  }
  struct stat st = old;
  if (!err && (hadOld || ::fstat(out.fd, &st) == 0))
    ::fchmod(out.fd, st.st_mode & allowed & 07777);  // as far as the owner may
  if (!err) endIfKilled(fault);
  if (!err) err = writeAt(out, 0, bytes.data(), bytes.size());
  if (!err) err = sync(out);
  if (int closed = close(out); !err) err = closed;
  if (!err && ::renameat(dir.fd, temporaryName.c_str(), dir.fd, name.c_str()) != 0) err = errno;
  if (err) {
    ::unlinkat(dir.fd, temporaryName.c_str(), 0);
    return err;
  }
  return dir.sync();
}

int makeMarker(const std::string& path) {
  const Directory dir(path);
  if (dir.fd < 0) return errno;
  const std::string name = nameOf(path);
  // A regular file already there is the marker, left by a run that did not finish: it says
  // what a new one would, and is never opened.
  if (struct stat st{}; entryRefusal(dir.fd, name, st) != 0) {
    Injected fault;
    const int fd = createFresh(dir.fd, name, path, fault);
    if (fd < 0) return errno;
    if (::close(fd) != 0 && errno != EINTR) return errno;
    endIfKilled(fault);
  }
  return dir.sync();
}

void removeLeftoverReplacement(const std::string& path) {
  const Directory dir(path);
  const std::string name = nameOf(path) + kReplacementSuffix;
  struct stat st {};
  if (dir.fd >= 0 && ::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(st.st_mode))
    ::unlinkat(dir.fd, name.c_str(), 0);
}

int syncDirectoryOf(const std::string& path) {
  // A directory that cannot be opened cannot be synced either.
  return Directory(path).sync();
}

// ---- Failure injection ----

void setFaults(std::vector<Fault> faults) {
  gFaults.rules = std::move(faults);
  gFaults.calls.assign(gFaults.rules.size(), 0);
}

bool parseFaults(std::string_view text, std::vector<Fault>& faults, std::string& error) {
  faults.clear();
  if (text.empty()) return true;
  // The bound includes text.size() so that a trailing comma yields an empty last rule, which
  // parseRule refuses.
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t comma = std::min(text.find(',', from), text.size());
    Fault f;
    if (!parseRule(text.substr(from, comma - from), f, error)) return false;
    faults.push_back(f);
    from = comma + 1;
  }
  return true;
}

bool loadFaultsFromEnvironment(std::string& error) {
  const char* text = std::getenv("Q7_FAULTS");
  if (text == nullptr) return true;
  std::vector<Fault> faults;
  // The rules go into a local list first, so malformed text leaves the rules in force untouched.
  if (!parseFaults(text, faults, error)) {
    error = "Q7_FAULTS: " + error;
    return false;
  }
  setFaults(std::move(faults));
  return true;
}

}  // namespace q7::host
