#include "platform/files.h"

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

}  // namespace

int openHostFile(const std::string& hostPath, OpenMode mode, DosFile& file) {
  int err = host::open(hostPath, accessFor(mode), file.host);
  if (err == 0 || mode == OpenMode::read) return readError(err);
  if (err == ENOENT) return dos::kPathNotFound;  // the directory is missing
  return writeError(err);
}

int openFile(const DriveMap& drives, std::string_view dosPath, OpenMode mode, DosFile& file) {
  HostPath host = resolvePath(drives, dosPath);
  if (host.error) {
    closeFile(file);
    return host.error;
  }
  return openHostFile(host.path.string(), mode, file);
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

int deleteFile(const DriveMap& drives, std::string_view dosPath) {
  HostPath host = resolvePath(drives, dosPath);
  if (host.error) return host.error;
  struct stat st {};
  if (::lstat(host.path.c_str(), &st) != 0) return dos::fromErrno(errno);
  if (S_ISDIR(st.st_mode)) return dos::kPathAccessError;
  if (::unlink(host.path.c_str()) != 0) return dos::fromWriteErrno(errno);
  return dos::kOk;
}

bool fileExists(const DriveMap& drives, std::string_view dosPath) {
  HostPath host = resolvePath(drives, dosPath);
  struct stat st {};
  return host.error == 0 && ::stat(host.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int readRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string& data,
               bool padMissing) {
  data.assign(recordSize, '\0');
  if (n == 0) return dos::kReadPastEnd;
  std::size_t got = 0;
  const uint64_t offset = uint64_t{n - 1} * recordSize;
  if (int err = host::readAt(file.host, offset, data.data(), recordSize, got))
    return readError(err);
  if (got < recordSize && !padMissing) return dos::kReadPastEnd;
  return dos::kOk;
}

int writeRecord(DosFile& file, std::size_t recordSize, uint32_t n, std::string_view data) {
  if (n == 0) return dos::kReadPastEnd;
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

}  // namespace q7
