/*
 * Holds an exclusive flock on a table for as long as its TableLock lives; closing the descriptor
 * in the destructor gives the lock up.
 */
#include "table_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/problem.h"

namespace q7db {

TableLock::~TableLock() {
  if (fd >= 0) ::close(fd);
}

bool lockTable(const std::string& path, bool writable, TableLock& lock, std::string& error) {
  const int fd =
      ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    // Success without a lock: fd stays -1.
    if (errno == ENOENT) return true;
    error = q7::engine::openProblem(errno, path, writable).what;
    return false;
  }
  // Stored before flock, so the destructor closes the descriptor even when locking fails.
  lock.fd = fd;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = q7::engine::baseName(path) + ": in use by another program";
    return false;
  }
  return true;
}

// Inode numbers are unique only within one device, so both are compared.
bool sameInode(int fd, const std::string& path) {
  struct stat byFd {
  }, byPath{};
  return ::fstat(fd, &byFd) == 0 && ::stat(path.c_str(), &byPath) == 0 &&
         byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

}  // namespace q7db
