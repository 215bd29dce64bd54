/*
 * Gives programs file access by DOS path, turning the errno values of the host layer into DOS
 * error numbers. Calls that take a drive map find the file through it; the others work on a
 * DosFile that an open call has filled. Reads and writes have separate error mappings, and opens
 * choose between them by mode. The text reader is built on openFile and readBytes, and carries its
 * buffer, position and end flag from one readLine to the next.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_error.h"

namespace q7 {

namespace {

constexpr std::size_t kTextChunk = 64 * 1024;

host::Access accessFor(OpenMode mode) {
  switch (mode) {
    case OpenMode::read: return host::Access::read;
    case OpenMode::readWrite: return host::Access::openOrCreate;
    case OpenMode::create: return host::Access::truncate;
    case OpenMode::append: return host::Access::append;
  }
  return host::Access::read;
}

int readError(int err) { return dos::fromErrno(err); }
int writeError(int err) { return dos::fromWriteErrno(err); }

// The DOS error of a failed open: reading reports it as it is; writing reports a missing
// directory as a path not found and the rest as write errors.
int openError(int err, OpenMode mode) {
  if (err == 0 || mode == OpenMode::read) return readError(err);
  if (err == ENOENT) return dos::kPathNotFound;  // the directory is missing
  return writeError(err);
}

}  // namespace

int openHostFile(const std::string& hostPath, OpenMode mode, DosFile& file) {
  return openError(host::open(hostPath, accessFor(mode), file.host), mode);
}

// Resolved and opened in one step, so that the file opened is the one on the drive.
int openFile(const DriveMap& drives, std::string_view dosPath, OpenMode mode, DosFile& file,
             AtLink atLink) {
  // Closing first also clears a sticky write failure, and a failed open leaves the handle closed
  // rather than on its former file.
  closeFile(file);
  const host::Access access = accessFor(mode);
  const std::string hostPath = resolvePath(drives, dosPath).path.string();
  const int noFollow = atLink == AtLink::refuse ? O_NOFOLLOW : 0;
  if (mode != OpenMode::read) {
    // A write-protected file is neither emptied nor written, as on DOS.
    int existing = -1;
    // Must come before the real open, whose O_TRUNC in create mode would already have emptied the
    // file. A failure here, as for a missing file, is not reported: the open below decides.
    if (openOnDrive(drives, dosPath, O_PATH | O_CLOEXEC | noFollow, 0, existing) == dos::kOk) {
      struct stat st {};
      const bool isProtected = ::fstat(existing, &st) == 0 && host::isWriteProtected(st);
      ::close(existing);
      if (isProtected) return dos::kWriteProtected;
    }
  }
  // Asked before the real open, so an injected failure neither creates nor empties anything.
  if (int fault = host::createFault(access, hostPath)) return openError(fault, mode);
  int fd = -1;
  if (int error = openOnDrive(drives, dosPath, host::openFlagsOf(access) | noFollow, 0666, fd))
    return error;
  // takeOpened owns fd from here: it closes it when it is not a regular file, and otherwise
  // restores blocking mode.
  return openError(host::takeOpened(fd, hostPath, access, file.host), mode);
}

int readBytes(DosFile& file, void* data, std::size_t size, std::size_t& got) {
  return readError(host::read(file.host, data, size, got));
}

int writeBytes(DosFile& file, const void* data, std::size_t size) {
  return writeError(host::write(file.host, data, size));
}

int seekTo(DosFile& file, uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return dos::kReadPastEnd;
  return readError(host::seek(file.host, offset));
}

int fileSize(DosFile& file, uint64_t& size) { return readError(host::size(file.host, size)); }

int flushFile(DosFile& file) { return writeError(host::sync(file.host)); }

int resumeWrites(DosFile& file) { return writeError(host::resume(file.host)); }

int closeFile(DosFile& file) { return writeError(host::close(file.host)); }

int replaceWholeFile(const DriveMap& drives, std::string_view dosPath, std::string_view bytes) {
  const HostPath target = resolvePath(drives, dosPath);
  if (target.error) return target.error;
  return writeError(host::replaceFile(target.path.string(), bytes));
}

int deleteFile(const DriveMap& drives, std::string_view dosPath) {
  int dir = -1;
  std::string name;
  // The check and the removal both go through this one directory descriptor. A link at the name is
  // removed itself, not its target.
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
  // O_PATH needs no read permission on the file, so an unreadable file still counts as existing. A
  // directory does not.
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
  // Widened before multiplying, so large files do not overflow 32 bits: record 3 of 128 bytes
  // starts at 256. The check above keeps n - 1 from wrapping.
  const uint64_t offset = uint64_t{n - 1} * recordSize;
  if (int err = host::readAt(file.host, offset, data.data(), recordSize, got))
    return readError(err);
  if (got < recordSize && !padMissing) return dos::kReadPastEnd;
  return dos::kOk;
}

int writeRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string_view data) {
  if (n == 0) return dos::kReadPastEnd;
  // With recordSize 4, "ABCDE" is stored as "ABCD", and "AB" gets two NULs.
  std::string record(data.substr(0, std::min(data.size(), recordSize)));
  record.resize(recordSize, '\0');
  const uint64_t offset = uint64_t{n - 1} * recordSize;
  return writeError(host::writeAt(file.host, offset, record.data(), record.size()));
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
        // A last line without LF is still returned, but a file ending in LF gives no extra empty
        // line.
        if (reader.pos >= reader.buffer.size()) return false;
        end = reader.buffer.size();
      }
      line.assign(reader.buffer, reader.pos, end - reader.pos);
      reader.pos = std::min(end + 1, reader.buffer.size());
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "AB", 1Ah, "C" gives "AB", and the next call returns false: the rest of the buffer is
      // skipped and the file closed. A mark at the start of a line ends the text at once.
      if (std::size_t mark = line.find('\x1A'); mark != std::string::npos) {
        line.resize(mark);
        reader.pos = reader.buffer.size();
        reader.atEnd = true;
        reader.file = DosFile{};
        if (line.empty()) return false;
      }
      return true;
    }
    // Only the unfinished line is kept and moved to the front, so a line, or its CR LF, may span
    // chunks.
    reader.buffer.erase(0, reader.pos);
    reader.pos = 0;
    std::size_t old = reader.buffer.size();
    reader.buffer.resize(old + kTextChunk);
    std::size_t got = 0;
    reader.error = readBytes(reader.file, reader.buffer.data() + old, kTextChunk, got);
    reader.buffer.resize(old + got);
    // With got at 0 the loop runs once more, to hand out what is left in the buffer.
    if (reader.error || got == 0) reader.atEnd = true;
    if (reader.error) {
      line.clear();
      return false;
    }
  }
}

}  // namespace q7
