// Printer devices. A printer driver names a device (LPT1, PRN, COM1, ...); the device is
// opened through the user's own printer configuration only, which maps each name to a device
// path, a spool file, or a print command. A driver file can never name a command to run: the
// name only picks an entry of the configuration, and only the device names below exist.
// Without a configuration entry, PRN and LPT1 print with the system's lp when it exists, and
// otherwise append to the spool file described in the README.
//
// The configuration is the file "printers" in the configuration directory (user_config.h),
// one device a line, "NAME = KIND VALUE":
//     # comment
//     LPT1 = command lp -d office       a print command: its words are the program and its
//                                       arguments ("double" or 'single' quotes group words),
//                                       run directly (no shell); it reads the printed text on
//                                       its standard input
//     LPT2 = device /dev/usb/lp0        a device (or any existing file) written to directly
//     PRN  = file ~/q7-print.txt        a file the printed text is appended to
//     COM1 = spool                      the device's spool file
//     LPT3 = pdf ~/letters.pdf letter   each job rendered as a PDF file (paper a4, the
//                                       default, or letter), replacing the file whole
// A "#" at the start of a line or after a blank starts a comment, outside quotes
// (user_config.h). NAME is one of LPT1, LPT2, LPT3, PRN, COM1 to COM4, AUX (any case, a
// trailing colon allowed). Paths may start with "~/"; relative paths are taken from the
// configuration directory. A device whose line is malformed is not ready (error 71) rather than
// printed somewhere else. Without an entry a device prints to its spool file spool/NAME.txt in the
// configuration directory, except PRN and LPT1, which use "lp" when it is on the PATH.
//
// Write failures are reported as DOS error numbers of six kinds that the print runs tell
// apart: 24 device timeout, 25 device fault, 57 device I/O error, 27 out of paper,
// 71 not ready, 72 media error. Any other number is an ordinary failure. The mapping:
//   device:  ENOSPC 27 (the Linux printer drivers report paper out so), EIO 57,
//            EAGAIN/ETIMEDOUT or no progress for 30 seconds 24, ENXIO/ENODEV/EBUSY/ENOENT 71,
//            anything else 25;
//   command: the command ended (EPIPE) 25, EIO 57, no progress for 30 seconds 24, anything
//            else 25; closing waits until the command (or what it started) has read the
//            whole job (25 when part of it is left that nothing reads any more, or the command
//            failed; 24 when nothing is read for 30 seconds: the next close waits again), then
//            for the command to end (25 when it fails, 24 when it is still running after a
//            minute);
//   file:    as for any file (dos_error.h): ENOSPC 61 and EROFS 70 are ordinary failures,
//            EIO 72.
// A print command runs in a process group of its own; a job that is given up ends the whole
// group and waits for it, so that nothing of it is left running.
// Opening reports 71 when the device, the command or the file cannot be opened or started,
// and 75 for a name that is not a device name.
//
// A PDF printer is only checked here (its directory exists, its path is no directory): the
// printing layer keeps the job and renders it when the job ends (output/pdf_output.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_file.h"

namespace q7 {

enum class PdfPaper : uint8_t { a4, letter };

struct PrinterChannel {
  int fd = -1;              // a device, or the pipe to a print command
  int pid = -1;             // the print command, which leads its own process group
  host::File file;          // a file or spool file the job is appended to
  uint64_t jobStart = 0;    // the file's size when the job began
  std::string description;  // where the device prints: "command lp -d office", "device ..."
  std::string problem;      // after a failed open: why ("No such file or directory")
  bool toFile = false;      // a file or spool file: its failures are file failures
  // A PDF printer: the job is rendered to pdfPath on the paper when it ends.
  bool toPdf = false;
  std::filesystem::path pdfPath;
  PdfPaper paper = PdfPaper::a4;
  PrinterChannel() = default;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;
  PrinterChannel(PrinterChannel&&) noexcept;
  PrinterChannel& operator=(PrinterChannel&&) noexcept;
  ~PrinterChannel();
};

// True while the channel is open.
bool printerOpen(const PrinterChannel& channel);
// True when the name is a device name rather than a file name (LPT1-3, PRN, COM1-4, AUX).
bool isDeviceName(std::string_view name);
// Each returns a DOS error number, 0 on success. A failed open leaves the reason in the
// channel's problem and where the device prints in its description.
int openPrinter(std::string_view deviceName, PrinterChannel& channel);
// written, when given, is how many bytes the device accepted, also when the write failed.
int writePrinter(PrinterChannel& channel, const void* data, std::size_t size,
                 std::size_t* written = nullptr);
int closePrinter(PrinterChannel& channel);
// Gives up the job (the user gave up on a failing printer, or it is to be sent again): a
// print command is ended with its process group and waited for, a file is cut back to the
// size it had when the job began, so that nothing of the job stays printed.
void abandonPrinter(PrinterChannel& channel);

// Where a device prints.
enum class PrinterKind : uint8_t { command, device, file, pdf, notReady };
struct PrinterRoute {
  PrinterKind kind = PrinterKind::notReady;
  std::vector<std::string> argv;  // command
  std::filesystem::path path;     // device, file or PDF file
  std::string problem;            // notReady: why ("printers line 3 is malformed")
  PdfPaper paper = PdfPaper::a4;  // pdf
};
// The entries of a printers file's text by device name (upper case, no colon); problems
// lists each malformed line, and a malformed line for a device name makes it notReady.
std::map<std::string, PrinterRoute> parsePrinterConfig(std::string_view text,
                                                       std::vector<std::string>& problems);
// Where the device prints under the user's configuration and the defaults; notReady for a
// name that is not a device name.
PrinterRoute printerRoute(std::string_view deviceName);

}  // namespace q7
