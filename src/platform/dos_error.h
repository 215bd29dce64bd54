// Error numbers of the DOS-style file and device layer. Every failure of the host file
// system or of a device is reported as one of these, so the error trap can classify it.
#pragma once

namespace q7::dos {

inline constexpr int kOk = 0;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kOverflow = 6;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kReadPastEnd = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kMediaError = 72;
inline constexpr int kPathAccessError = 75;
inline constexpr int kPathNotFound = 76;

// The DOS error number for a host errno value:
//   ENOENT 53 file not found; ENOTDIR, ENAMETOOLONG 76 path not found;
//   EACCES, EPERM, EISDIR, ELOOP, EEXIST, ETXTBSY, EINVAL 75 path/file access error;
//   EROFS 70 write-protected; ENOSPC, EDQUOT, EFBIG 61 disk full;
//   EMFILE, ENFILE, EMLINK 67 too many files; EIO 72 media error;
//   ENXIO, ENODEV, ENOMEDIUM, EBUSY, ESTALE and the network-down errors 71 disk not ready;
//   ETIMEDOUT, EAGAIN 24 device timeout; EPIPE 25 device fault; ENOMEM, ENOBUFS 7 out of
//   memory; anything else 57 device I/O error.
int fromErrno(int err);
// The same for a failed create, write or delete, where a refused permission means the disk
// or directory is write-protected: EACCES and EPERM give 70.
int fromWriteErrno(int err);

}  // namespace q7::dos
