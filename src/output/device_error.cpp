// The "Print device ERROR." prompt and the writes, opens and closes it protects.
#include "base/failure.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "output/channel_io.h"
#include "output/page_output.h"
#include "platform/dos_error.h"

namespace q7 {

namespace {

// R, E, Esc or Enter, taken in capitals; the abort key counts as Exit. Other keys are
// ignored.
Key readPromptKey(Module& m) {
  for (;;) {
    const Key key = upperKey(readKey(m));
    if (key == Key::character('R') || key == Key::character('E') || key == keys::kEsc ||
        key == keys::kEnter || isAbortKey(m, key))
      return key;
  }
}

// A device failure is answered by the user; any other failure goes to the error trap.
void answerFailure(Module& m, OutputChannel& out, int error) {
  if (!isPrintDeviceError(error)) raiseFailure(error);
  printDeviceErrorPrompt(m, out);
}

}  // namespace

bool isPrintDeviceError(int code) {
  switch (code) {
    case dos::kDeviceTimeout:
    case dos::kDeviceFault:
    case dos::kOutOfPaper:
    case dos::kDeviceIoError:
    case dos::kDiskNotReady:
    case dos::kMediaError:
      return true;
    default:
      return false;
  }
}

bool printDeviceErrorPrompt(Module& m, OutputChannel& out) {
  const KeptMessageRows kept = keepMessageRows(m);
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeError(m, "Print device ERROR.");
  setPosition(m, 25, 1);
  writeKeyText(m, "R");
  useNormal(m);
  writeText(m, "e-try  ");
  writeKeyText(m, "E");
  useNormal(m);
  writeText(m, "xit to Main Menu");
  // A key typed before the failure must not answer the prompt.
  flushKeys(m);
  beep(m);
  const Key key = readPromptKey(m);
  putBack(m, kept);
  if (key == Key::character('R')) return true;
  // The channel is left as it is: no closing codes, no end-of-session screen.
  abandonChannel(out);
  abortToMainMenu(m);
}

void writeProtected(Module& m, OutputChannel& out, std::string_view bytes) {
  std::size_t done = 0;
  int error = writeChannel(m, out, bytes, done);
  while (error != dos::kOk) {
    answerFailure(m, out, error);
    error = reestablishChannel(m, out, error);
    if (error == dos::kOk) error = writeChannel(m, out, bytes, done);
  }
}

void openProtected(Module& m, OutputChannel& out) {
  int error = openChannelDevice(m, out);
  while (error != dos::kOk) {
    answerFailure(m, out, error);
    error = openChannelDevice(m, out);
  }
}

void closeProtected(Module& m, OutputChannel& out) {
  flushOutput(m, out);
  int error = closeChannelDevice(out);
  while (error != dos::kOk) {
    answerFailure(m, out, error);
    error = reestablishChannel(m, out, error);
    if (error == dos::kOk) error = closeChannelDevice(out);
  }
}

}  // namespace q7
