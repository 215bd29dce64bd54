/*
 * Maps host errno values to DOS error numbers without keeping state; the write variant settles
 * refused permissions before using the general switch.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace q7::dos {

int fromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case EEXIST:
    case ETXTBSY:
    case EINVAL: return kPathAccessError;
    case EROFS: return kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EMFILE:
    case ENFILE:
    case EMLINK: return kTooManyFiles;
    case EIO: return kMediaError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EBUSY:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH: return kDiskNotReady;
    case ETIMEDOUT:
    // EWOULDBLOCK equals EAGAIN on Linux, so a separate case for it would not compile.
    case EAGAIN: return kDeviceTimeout;
    case EPIPE: return kDeviceFault;
    case ENOMEM:
    case ENOBUFS: return kOutOfMemory;
    default: return kDeviceIoError;
  }
}

int fromWriteErrno(int err) {
  // Tested first because fromErrno gives 75 for both; EROFS needs no test here, as it already
  // gives 70 there.
  if (err == EACCES || err == EPERM) return kWriteProtected;
  return fromErrno(err);
}

}  // namespace q7::dos
