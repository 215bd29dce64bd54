// The module-wide error trap, the record manager error screen and the abort path.
#include "frame/error_trap.h"

#include <string>
#include <utility>

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "platform/dos_error.h"

namespace q7 {

namespace {

// A non-negative number with one leading blank, a negative one with its sign.
std::string numberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

bool isPathError(int code) { return code == dos::kPathAccessError || code == dos::kPathNotFound; }

// Detail codes of the record manager after which no screen is shown.
bool isSilentDetail(int detail) { return detail == 390 || detail == 1402 || detail == 1590; }

// The line of the error screen and whether Retry is offered, from the context word and the
// errorTexts entry of its class. Every position and length read from the entry is checked
// against the entry itself.
struct ErrorLine {
  std::string text = "Database";
  bool retryOffered = false;
};

ErrorLine errorLineFor(const HandoverBlock& block, int context) {
  const int errorClass = context & 0x0F;
  const int detailNumber = (context >> 4) & 0x0F;
  const int fileKind = (context >> 8) & 0xFF;
  ErrorLine line;
  // Retry is for disk failures, of an index file too: an index is written whole beside its
  // file and renamed over it, and its marker is made before anything else changes, so
  // repeating the operation writes the same again.
  line.retryOffered = errorClass == 1;
  if (errorClass < 1 || errorClass > 5) return line;
  const std::string& entry = block.errorTexts[errorClass];
  if (entry.size() < 11) return line;
  line.text = trimRight(entry.substr(0, 10));
  const int detailCount = static_cast<uint8_t>(entry[10]);
  if (detailNumber < 1 || detailNumber > detailCount) return line;
  if (fileKind == 1) {
    line.text = "Data File: " + line.text;
  } else if (fileKind == 2) {
    line.text = "Index File: " + line.text;
  }
  const std::size_t pair = 12 + 2 * static_cast<std::size_t>(detailNumber - 1);
  if (pair + 1 < entry.size()) {
    const std::size_t start = static_cast<uint8_t>(entry[pair]);
    const std::size_t length = static_cast<uint8_t>(entry[pair + 1]);
    if (start >= 1 && start <= entry.size()) line.text += entry.substr(start - 1, length);
  }
  return line;
}

// Waits for an accepted key of the error screen: R (only when offered), E, Esc or Enter.
// The abort key leaves like Exit.
Key readErrorScreenKey(Module& m, bool retryOffered) {
  for (;;) {
    beep(m);
    const Key key = upperKey(readKey(m));
    if (key == Key::character('R') && retryOffered) return key;
    if (key == Key::character('E') || key == keys::kEsc || key == keys::kEnter) return key;
    if (isAbortKey(m, key)) return key;
  }
}

}  // namespace

std::string trapMessage(int code, int location) {
  switch (code) {
    case dos::kOutOfMemory:
    case dos::kOutOfStringSpace: return "Memory Full";
    case dos::kDeviceTimeout:
    case dos::kDeviceFault:
    case dos::kDeviceIoError:
    case dos::kDiskNotReady: return "Disk/Printer Error";
    case dos::kOutOfPaper: return "Out of Paper";
    case dos::kDiskFull: return "Disk Full";
    case dos::kReadPastEnd: return "Incompatible File";
    case dos::kTooManyFiles: return "Disk Directory Full";
    case dos::kWriteProtected: return "Disk write-protected";
    case dos::kMediaError: return "Disk media error";
    case dos::kPathAccessError:
    case dos::kPathNotFound: return "Path error ";
    case dos::kOverflow: return "Number too big";
    default:
      return "Internal Error: " + numberText(code) + "   [in line: " + numberText(location) + " ]";
  }
}

void trapErrors(Module& m, const Failure& failure) {
  const ColourPair saved = m.kit.colour;
  useError(m);
  std::string message = trapMessage(failure.code, failure.location);
  if (!failure.where.empty()) message += ": " + failure.where;
  if (isPathError(failure.code)) m.block.dataPath.clear();
  setPosition(m, 24, 1);
  clearCells(m, 2 * kScreenColumns);
  writeText(m, message.substr(0, kScreenColumns));
  setColour(m, saved);
  setPosition(m, 25, 1);
  pressEnter(m);
}

bool showRecordManagerError(Module& m, int status, const RecordManagerFailure& failure) {
  if (status == 0 || status == 8) return false;
  if (isSilentDetail(failure.detail)) return false;
  if (status == 9 || status == 11) return false;

  const KeptMessageRows kept = keepMessageRows(m);
  const int cursorRow = m.console->screen.cursorRow;
  const int cursorColumn = m.console->screen.cursorColumn;
  clearMessageRows(m);

  const ErrorLine line = errorLineFor(m.block, failure.context);
  setPosition(m, 24, 1);
  writeError(m, line.text.substr(0, kScreenColumns));
  setPosition(m, 25, 1);
  writeRetryOrExit(m, line.retryOffered);

  const Key key = readErrorScreenKey(m, line.retryOffered);
  putBack(m, kept);
  if (key == Key::character('R')) {
    placeCursor(m, cursorRow, cursorColumn);
    return true;
  }
  abortToMainMenu(m);
}

void writeRetryOrExit(Module& m, bool retryOffered) {
  if (retryOffered) {
    writeKeyText(m, "R");
    useNormal(m);
    writeText(m, "e-try  ");
  }
  writeKeyText(m, "E");
  useNormal(m);
  writeText(m, "xit to Main Menu");
}

void setAbortCleanup(Module& m, std::function<void()> cleanup) {
  m.abortCleanup = std::move(cleanup);
}

void abortToMainMenu(Module& m) {
  // The cleanup runs once: a failure inside it must not bring it back on the next way out.
  std::function<void()> cleanup = std::move(m.abortCleanup);
  m.abortCleanup = nullptr;
  if (cleanup) cleanup();
  returnToMainMenu(m);
}

}  // namespace q7
