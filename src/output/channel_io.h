// The devices behind a channel, as the output layer itself reaches them: opening, writing,
// closing and re-establishing the screen, the printer or the listing file for a retry,
// without any prompt (the protected forms are in device_error.h). Not for the print runs,
// which use pending_output.h and page_output.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// Opens the channel's device for its destination (the screen needs nothing; a listing file
// is created or emptied), with nothing pending. Returns a DOS error number.
int openChannelDevice(Module& m, OutputChannel& out);
// Writes bytes from done on; done is moved past what was written for certain. Returns a
// DOS error number.
int writeChannel(Module& m, OutputChannel& out, std::string_view bytes, std::size_t& done);
// Closes the device; a print command that failed gives an error. Returns a DOS error number.
int closeChannelDevice(OutputChannel& out);
// Makes the channel writable again after the error, before the failed write is repeated:
// a print command is started again and sent its job, a printer's file cut back to where the
// job began and sent the job, a listing file opened again at the last byte written, a device
// that was not ready opened again. Returns a DOS error number.
int reestablishChannel(Module& m, OutputChannel& out, int error);
// Drops the device without closing codes, and what was pending for it: the job is given up
// (abandonPrinter: a print command ended, a printer's file cut back to where the job began).
void abandonChannel(OutputChannel& out);

// Shows text on the screen as the screen device does (control codes 13, 10 and 12 move the
// place; everything else is shown).
void showOnScreen(Module& m, OutputChannel& out, std::string_view text);

}  // namespace q7
