// The devices behind a channel: the screen, the printer and the listing file.
#include "output/channel_io.h"

#include <algorithm>

#include "output/device_error.h"
#include "output/pdf_output.h"
#include "output/pending_output.h"
#include "platform/dos_error.h"

namespace q7 {

namespace {

constexpr int kLastScrolledRow = 24;

bool rowHoldsText(const ScreenBuffer& screen, int row) {
  for (int column = 1; column <= kScreenColumns; ++column)
    if (screen.at(row, column).ch != ' ' && screen.at(row, column).ch != 0) return true;
  return false;
}

void scrollUp(Module& m) {
  ScreenBuffer& screen = m.console->screen;
  std::copy(screen.cells.begin() + kScreenColumns,
            screen.cells.begin() + kLastScrolledRow * kScreenColumns, screen.cells.begin());
  const uint8_t attr =
      attributeOf(m.block.palette.normal.foreground, m.block.palette.normal.background);
  for (int column = 1; column <= kScreenColumns; ++column)
    screen.at(kLastScrolledRow, column) = Cell{' ', attr};
}

void newLine(Module& m, ScreenOutput& s) {
  s.column = 1;
  if (s.row < kLastScrolledRow) {
    ++s.row;
  } else {
    scrollUp(m);
  }
}

// The first text goes below whatever the screen shows.
void placeScreenOutput(Module& m, ScreenOutput& s) {
  if (s.row != 0) return;
  int lowest = 0;
  for (int row = kLastScrolledRow; row >= 1 && lowest == 0; --row)
    if (rowHoldsText(m.console->screen, row)) lowest = row;
  s.column = 1;
  s.row = lowest;
  if (lowest == 0) {
    s.row = 1;
  } else {
    newLine(m, s);
  }
}

bool isListingFile(const OutputChannel& out) { return out.destination == Destination::file; }

// The failed job is given up (a command ended, a file cut back to where the job began) and
// sent again whole.
int restartJob(OutputChannel& out) {
  abandonPrinter(out.printer);
  if (int error = openPrinter(out.deviceName, out.printer)) return error;
  std::size_t sent = 0;
  return writePrinter(out.printer, out.job.data(), out.job.size(), &sent);
}

int reopenListingFile(Module& m, OutputChannel& out) {
  closeFile(out.file);
  if (int error = openFile(m.drives, out.deviceName, OpenMode::readWrite, out.file)) return error;
  return seekTo(out.file, out.fileBytes);
}

}  // namespace

void showOnScreen(Module& m, OutputChannel& out, std::string_view text) {
  ScreenOutput& s = out.screen;
  placeScreenOutput(m, s);
  const uint8_t attr =
      attributeOf(m.block.palette.normal.foreground, m.block.palette.normal.background);
  for (const char c : text) {
    if (c == '\r') {
      s.column = 1;
    } else if (c == '\n') {
      const int column = s.column;
      newLine(m, s);
      s.column = column;
    } else if (c == '\f') {
      newLine(m, s);
    } else {
      if (s.column > kScreenColumns) newLine(m, s);
      m.console->screen.at(s.row, s.column++) = Cell{static_cast<uint8_t>(c), attr};
    }
  }
  m.console->refreshIfDue();
}

int openChannelDevice(Module& m, OutputChannel& out) {
  out.pending.clear();
  dropMirror(out);
  out.pdf = false;
  switch (out.destination) {
    case Destination::screen:
      restartScreenOutput(out);
      out.open = true;
      return dos::kOk;
    case Destination::printer: {
      out.job.clear();
      const int error = openPrinter(out.deviceName, out.printer);
      out.printerKeepsJob = out.printer.pid >= 0 || out.printer.toFile;
      if (error == dos::kOk && out.printer.toPdf) openPdfPrinter(m, out);
      out.open = error == dos::kOk;
      return error;
    }
    case Destination::file: {
      if (isPdfListingName(out.deviceName)) {
        const int error = openPdfListing(m, out);
        out.open = error == dos::kOk;
        return error;
      }
      out.fileBytes = 0;
      const int error = openFile(m.drives, out.deviceName, OpenMode::create, out.file);
      out.open = error == dos::kOk;
      return error;
    }
    case Destination::cancelled: break;
  }
  return dos::kDiskNotReady;
}

int writeChannel(Module& m, OutputChannel& out, std::string_view bytes, std::size_t& done) {
  if (done >= bytes.size()) return dos::kOk;
  const std::string_view rest = bytes.substr(done);
  if (out.pdf) {
    out.job.append(rest);
    done = bytes.size();
    return dos::kOk;
  }
  switch (out.destination) {
    case Destination::screen:
      showOnScreen(m, out, rest);
      done = bytes.size();
      return dos::kOk;
    case Destination::printer: {
      std::size_t accepted = 0;
      const int error = writePrinter(out.printer, rest.data(), rest.size(), &accepted);
      if (out.printerKeepsJob) out.job.append(rest.substr(0, accepted));
      done += accepted;
      return error;
    }
    case Destination::file: {
      // A failed write may have left part of the bytes behind it: a retry writes them all
      // again from the last byte known to be written, so nothing is doubled.
      const int error = writeBytes(out.file, rest.data(), rest.size());
      if (error == dos::kOk) {
        out.fileBytes += rest.size();
        done = bytes.size();
      }
      return error;
    }
    case Destination::cancelled: break;
  }
  return dos::kDiskNotReady;
}

int closeChannelDevice(OutputChannel& out) {
  if (out.pdf && out.open) {
    // After a device failure the job is kept for Retry, which closes again; after any other
    // (a full disk) the job is given up, as such a failure gives up every device.
    const int error = writePdfFile(out);
    if (error != dos::kOk && isPrintDeviceError(error)) return error;
    out.pdf = false;
    out.job.clear();
    if (error != dos::kOk) {
      abandonChannel(out);
      return error;
    }
  }
  out.open = false;
  switch (out.destination) {
    case Destination::printer: return closePrinter(out.printer);
    case Destination::file: return closeFile(out.file);
    default:
      closePrinter(out.printer);
      closeFile(out.file);
      return dos::kOk;
  }
}

int reestablishChannel(Module& m, OutputChannel& out, int error) {
  // A PDF job is whole in the channel until its file is written.
  if (out.pdf) return dos::kOk;
  if (isListingFile(out)) return reopenListingFile(m, out);
  if (out.destination != Destination::printer) return dos::kOk;
  // A print command that ended or failed is started again with the whole job, and a file
  // is cut back to where the job began and sent the whole job; a command that is only slow
  // (reading the job or ending after it) is given more time: the next close waits again.
  if (out.printerKeepsJob) return error == dos::kDeviceTimeout ? dos::kOk : restartJob(out);
  if (!printerOpen(out.printer) || error == dos::kDiskNotReady) {
    out.job.clear();
    return openPrinter(out.deviceName, out.printer);
  }
  return dos::kOk;
}

void abandonChannel(OutputChannel& out) {
  out.pdf = false;
  abandonPrinter(out.printer);
  closeFile(out.file);
  out.job.clear();
  out.pending.clear();
  dropMirror(out);
  out.open = false;
  out.outputKind = OutputKind::none;
}

}  // namespace q7
