#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos_error.h"

namespace q7 {

namespace {

std::optional<FileFaults> gFaults;

constexpr std::size_t kTextChunk = 64 * 1024;

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::read:
      return O_RDONLY;
    case OpenMode::readWrite:
      return O_RDWR | O_CREAT;
    case OpenMode::create:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::append:
      return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// Marks the handle failed and returns the error, which every later write repeats.
int failWrite(DosFile& file, int error) {
  file.writeFailed = true;
  file.writeError = error;
  return error;
}

// Writes all bytes at offset (or at the file position when offset is negative), honouring
// the injected faults.
int writeAt(DosFile& file, const char* data, std::size_t size, int64_t offset) {
  if (file.writeFailed) return file.writeError;
  if (file.fd < 0) return dos::kDeviceIoError;
  std::size_t allowed = size;
  if (gFaults) allowed = std::min(size, gFaults->writeBudget);
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t n = offset < 0 ? ::write(file.fd, data + done, allowed - done)
                           : ::pwrite(file.fd, data + done, allowed - done,
                                      static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failWrite(file, dos::fromWriteErrno(errno));
    if (n == 0) return failWrite(file, dos::kDiskFull);
    done += static_cast<std::size_t>(n);
  }
  if (gFaults) gFaults->writeBudget -= allowed;
  if (allowed < size) return failWrite(file, gFaults->error);
  return dos::kOk;
}

// Reads up to size bytes at offset (or at the file position when offset is negative).
int readAt(DosFile& file, char* data, std::size_t size, int64_t offset, std::size_t& got) {
  got = 0;
  if (file.fd < 0) return dos::kDeviceIoError;
  while (got < size) {
    ssize_t n = offset < 0 ? ::read(file.fd, data + got, size - got)
                           : ::pread(file.fd, data + got, size - got,
                                     static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos::fromErrno(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return dos::kOk;
}

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      writeFailed(other.writeFailed),
      writeError(other.writeError),
      hostPath(std::move(other.hostPath)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    writeFailed = other.writeFailed;
    writeError = other.writeError;
    hostPath = std::move(other.hostPath);
  }
  return *this;
}

DosFile::~DosFile() {
  if (fd >= 0) ::close(fd);
}

namespace {

// Takes over a file opened without blocking (so that a FIFO cannot hang the program) when it
// is a regular file; anything else is refused.
int adoptOpened(int fd, const std::string& hostPath, DosFile& file) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos::kPathAccessError;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd = fd;
  file.writeFailed = false;
  file.writeError = 0;
  file.hostPath = hostPath;
  return dos::kOk;
}

}  // namespace

int openHostFile(const std::string& hostPath, OpenMode mode, DosFile& file) {
  closeFile(file);
  int flags = openFlags(mode);
  int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    int err = errno;
    if (mode == OpenMode::read) return dos::fromErrno(err);
    if (err == ENOENT) return dos::kPathNotFound;  // the directory is missing
    return dos::fromWriteErrno(err);
  }
  return adoptOpened(fd, hostPath, file);
}

// Resolved and opened in one step, so that the file opened is the one on the drive.
int openFile(const DriveMap& drives, std::string_view dosPath, OpenMode mode, DosFile& file) {
  closeFile(file);
  int fd = -1;
  if (int error = openOnDrive(drives, dosPath, openFlags(mode) | O_NONBLOCK, 0666, fd)) return error;
  return adoptOpened(fd, resolvePath(drives, dosPath).path.string(), file);
}

int readBytes(DosFile& file, void* data, std::size_t size, std::size_t& got) {
  return readAt(file, static_cast<char*>(data), size, -1, got);
}

int writeBytes(DosFile& file, const void* data, std::size_t size) {
  return writeAt(file, static_cast<const char*>(data), size, -1);
}

int seekTo(DosFile& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return dos::kReadPastEnd;
  if (::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) return dos::fromErrno(errno);
  return dos::kOk;
}

int fileSize(DosFile& file, uint64_t& size) {
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return dos::fromErrno(errno);
  size = static_cast<uint64_t>(st.st_size);
  return dos::kOk;
}

int flushFile(DosFile& file) {
  if (file.writeFailed) return file.writeError;
  if (::fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS)
    return failWrite(file, dos::fromWriteErrno(errno));
  return dos::kOk;
}

int closeFile(DosFile& file) {
  if (file.fd < 0) return dos::kOk;
  int result = ::close(file.fd);
  int err = errno;
  file.fd = -1;
  file.writeFailed = false;
  file.writeError = 0;
  if (result != 0 && err != EINTR) return dos::fromWriteErrno(err);
  return dos::kOk;
}

int deleteFile(const DriveMap& drives, std::string_view dosPath) {
  int dir = -1;
  std::string name;
  if (int error = openParentOnDrive(drives, dosPath, dir, name)) return error;
  struct stat st {};
  int error = dos::kOk;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = dos::fromErrno(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = dos::kPathAccessError;
  } else if (::unlinkat(dir, name.c_str(), 0) != 0) {
    error = dos::fromWriteErrno(errno);
  }
  ::close(dir);
  return error;
}

bool fileExists(const DriveMap& drives, std::string_view dosPath) {
  int fd = -1;
  if (openOnDrive(drives, dosPath, O_PATH, 0, fd) != dos::kOk) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

int readRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string& data,
               bool padMissing) {
  data.assign(recordSize, '\0');
  if (n == 0) return dos::kReadPastEnd;
  std::size_t got = 0;
  int64_t offset = static_cast<int64_t>(n - 1) * static_cast<int64_t>(recordSize);
  if (int error = readAt(file, data.data(), recordSize, offset, got)) return error;
  if (got < recordSize && !padMissing) return dos::kReadPastEnd;
  return dos::kOk;
}

int writeRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string_view data) {
  if (n == 0) return dos::kReadPastEnd;
  std::string record(data.substr(0, std::min(data.size(), recordSize)));
  record.resize(recordSize, '\0');
  int64_t offset = static_cast<int64_t>(n - 1) * static_cast<int64_t>(recordSize);
  return writeAt(file, record.data(), record.size(), offset);
}

int openTextFile(const DriveMap& drives, std::string_view dosPath, TextReader& reader) {
  reader.buffer.clear();
  reader.pos = 0;
  reader.atEnd = false;
  reader.error = openFile(drives, dosPath, OpenMode::read, reader.file);
  if (reader.error) reader.atEnd = true;
  return reader.error;
}

bool readLine(TextReader& reader, std::string& line) {
  line.clear();
  for (;;) {
    std::size_t end = reader.buffer.find('\n', reader.pos);
    if (end != std::string::npos || reader.atEnd) {
      if (end == std::string::npos) {
        if (reader.pos >= reader.buffer.size()) return false;
        end = reader.buffer.size();
      }
      line.assign(reader.buffer, reader.pos, end - reader.pos);
      reader.pos = std::min(end + 1, reader.buffer.size());
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (std::size_t mark = line.find('\x1A'); mark != std::string::npos) {
        line.resize(mark);
        reader.pos = reader.buffer.size();
        reader.atEnd = true;
        reader.file = DosFile{};
        if (line.empty()) return false;
      }
      return true;
    }
    reader.buffer.erase(0, reader.pos);
    reader.pos = 0;
    std::size_t old = reader.buffer.size();
    reader.buffer.resize(old + kTextChunk);
    std::size_t got = 0;
    reader.error = readBytes(reader.file, reader.buffer.data() + old, kTextChunk, got);
    reader.buffer.resize(old + got);
    if (reader.error || got == 0) reader.atEnd = true;
    if (reader.error) {
      line.clear();
      return false;
    }
  }
}

void setFileFaults(std::optional<FileFaults> faults) { gFaults = faults; }

}  // namespace q7
