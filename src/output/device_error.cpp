// The protected writes, opens and closes of a channel's device.
#include "output/device_error.h"

#include "base/failure.h"
#include "frame/error_trap.h"
#include "frame/print_prompts.h"
#include "output/channel_io.h"
#include "output/pending_output.h"
#include "platform/dos_error.h"

namespace q7 {

namespace {

// A device failure is answered by the user: Exit leaves the channel as it is (no closing
// codes, no end-of-session screen) and goes to the main menu. Any other failure goes to the
// error trap.
void answerFailure(Module& m, OutputChannel& out, int error) {
  if (!isPrintDeviceError(error)) raiseFailure(error);
  if (askPrintDeviceRetry(m)) return;
  abandonChannel(out);
  abortToMainMenu(m);
}

}  // namespace

bool isPrintDeviceError(int code) {
  switch (code) {
    case dos::kDeviceTimeout:
    case dos::kDeviceFault:
    case dos::kOutOfPaper:
    case dos::kDeviceIoError:
    case dos::kDiskNotReady:
    case dos::kMediaError: return true;
    default: return false;
  }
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
