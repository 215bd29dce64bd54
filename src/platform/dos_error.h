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

// The DOS error number for a host errno value.
int fromErrno(int err);

}  // namespace q7::dos
