/*
 * Wraps POSIX descriptors in handles that open, read, write, resize, sync and close one regular
 * file. Opening or adopting first closes what the handle held, and the destructor closes the rest,
 * so a handle owns its descriptor. Calls that can fail return errno values, and each read or write
 * passes its own offset, so none depends on a shared file position.
 */
#include "engine/storage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q7::engine {

namespace {

// Shared by every StorageFile in the process, so the write budget is spent across files; empty
// means no injection.
std::optional<StorageFaults> gFaults;

}  // namespace

void setStorageFaults(std::optional<StorageFaults> faults) { gFaults = faults; }

StorageFile::~StorageFile() { closeStorage(*this); }

int openStorage(const std::string& path, Access access, StorageFile& file, bool keepAcrossExec) {
  closeStorage(file);
  int flags = keepAcrossExec ? 0 : O_CLOEXEC;
  switch (access) {
    case Access::read: flags |= O_RDONLY; break;
    case Access::readWrite: flags |= O_RDWR; break;
    case Access::createNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Access::replace: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return errno;
  struct stat st {};
  // A directory can be opened for reading, so the type is checked on the open descriptor; anything
  // but a regular file gives EISDIR.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  file.fd = fd;
  file.writable = access != Access::read;
  file.writeFailed = false;
  file.path = path;
  return 0;
}

void adoptStorage(int fd, const std::string& path, StorageFile& file) {
  closeStorage(file);
  file.fd = fd;
  file.writable = true;
  file.writeFailed = false;
  file.path = path;
}

void closeStorage(StorageFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.writable = false;
  file.writeFailed = false;
}

int readAt(StorageFile& file, uint64_t offset, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  auto* out = static_cast<char*>(data);
  while (got < size) {
    ssize_t n = ::pread(file.fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // The end of the file is not an error: the caller gets 0 and must compare got with size.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int writeAt(StorageFile& file, uint64_t offset, const void* data, std::size_t size) {
  if (!file.writable) return EBADF;
  if (file.writeFailed) return EIO;
  std::size_t allowed = size;
  int injected = 0;
  if (gFaults) {
    // With a budget of 100 and a write of 150, 100 bytes are written, the budget drops to 0 and
    // the call then fails.
    if (gFaults->writeBudget < size) {
      allowed = gFaults->writeBudget;
      injected = gFaults->error;
    }
    gFaults->writeBudget -= allowed;
  }
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::pwrite(file.fd, in + done, allowed - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      file.writeFailed = true;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  if (injected != 0) {
    file.writeFailed = true;
    return injected;
  }
  return 0;
}

int sizeOf(StorageFile& file, uint64_t& size) {
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return errno;
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

// Unlike writeAt, this still works after a failed write.
int truncateTo(StorageFile& file, uint64_t size) {
  if (!file.writable) return EBADF;
  return ::ftruncate(file.fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int syncStorage(StorageFile& file) {
  if (!file.writable) return 0;
  return ::fdatasync(file.fd) == 0 ? 0 : errno;
}

}  // namespace q7::engine
