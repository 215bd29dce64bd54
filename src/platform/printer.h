// Printer devices. A printer driver names a device (LPT1, PRN, COM1, ...); the device is
// opened through the user's own printer configuration only, which maps each name to a device
// path, a spool file, or a print command. A driver file can never name a command to run.
// Without a configuration entry, PRN and LPT1 print with the system's lp when it exists, and
// otherwise append to the spool file described in the README.
//
// Write failures are reported as DOS error numbers of six kinds that the print runs tell
// apart: 24 device timeout, 25 device fault, 57 device I/O error, 27 out of paper,
// 71 not ready, 72 media error. Any other number is an ordinary failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace q7 {

struct PrinterChannel {
  int fd = -1;
  int pid = -1;  // the print command, when the device is a command
  std::string description;
  PrinterChannel() = default;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;
  PrinterChannel(PrinterChannel&&) noexcept;
  PrinterChannel& operator=(PrinterChannel&&) noexcept;
  ~PrinterChannel();
};

// True when the name is a device name rather than a file name (LPT1-3, PRN, COM1-4, AUX).
bool isDeviceName(std::string_view name);
// Each returns a DOS error number, 0 on success.
int openPrinter(std::string_view deviceName, PrinterChannel& channel);
int writePrinter(PrinterChannel& channel, const void* data, std::size_t size);
int closePrinter(PrinterChannel& channel);

}  // namespace q7
