// The writes, opens and closes of a channel's device that the device-error prompt protects.
//
// When the device fails with one of the print device errors below, the prompt (frame's
// askPrintDeviceRetry) offers Retry and Exit. Retry writes the same bytes again, as often as
// asked: a device is written again where it stopped; a listing file is re-opened and written
// again from the last byte known to be written; a print command that failed is started
// again, and a printer's file cut back to where the job began, and sent the whole job so far.
// Exit drops the channel without closing codes (ending a print command, cutting a printer's
// file back to where the job began) and leaves for the main menu through abortToMainMenu.
// Any other failure (a full disk, ...) is raised as a Failure for the module's error trap.
#pragma once

#include <string_view>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// True for the six failures that bring up the device-error prompt: device timeout (24),
// device fault (25), out of paper (27), device I/O error (57), not ready (71), media
// error (72).
bool isPrintDeviceError(int code);

// closeProtected writes the pending bytes first.
void writeProtected(Module& m, OutputChannel& out, std::string_view bytes);
void openProtected(Module& m, OutputChannel& out);
void closeProtected(Module& m, OutputChannel& out);

}  // namespace q7
