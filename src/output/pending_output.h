// The protected writes of a print run and the bytes they leave pending.
//
// Every write is protected: when the device fails with a timeout, a device fault, an I/O
// error, out of paper, not ready or a media error, the device-error prompt is shown
// (device_error.h): Retry writes the same bytes again, as often as asked; Exit drops the
// channel and leaves for the main menu. Other failures (a full disk, ...) are raised as a
// Failure for the module's error trap.
//
// A page start held back (output_channel.h: pageHeld) is written before the first text
// printed on its page; empty lines printed before that join it.
//
// Pending bytes. For the printer and the listing file, printLine, printText, sendCodes and
// the page routines add to the channel's pending bytes; they are written, as one protected
// write, once they reach 32 KB, and before anything that must find them on the device: the
// end of openOutput (the start-up codes), the sheet pause, the wait after a form feed, the
// close (closeOutput, and the close and re-open of the sheet pause), and whatever the run
// calls flushOutput for (its own prompts and waits for a key). A failed block is repeated on
// Retry exactly as it failed: what the device took is not sent again, and a listing file is
// written again from the last byte known to be on disk. Exit drops the pending bytes with
// the channel; so does a failure raised for the error trap (a full disk), after which the
// channel takes nothing more. Mirrored text waits with them: it is shown once the bytes
// before it are written.
#pragma once

#include <string_view>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// The text, then a line end (carriage return, line feed).
void printLine(Module& m, OutputChannel& out, std::string_view text);
// The text without a line end.
void printText(Module& m, OutputChannel& out, std::string_view text);

// Writes the pending bytes (a protected write), then shows the mirrored text that waited
// for them. Nothing to write does nothing; on a channel dropped after a device error the
// pending bytes and text are dropped.
void flushOutput(Module& m, OutputChannel& out);

// Shows printed text on the screen, for the printer and file destinations (on the screen
// destination the channel itself is the screen, and these do nothing): the text waits with
// the pending bytes and is shown once they are written, so that nothing is shown as printed
// before it is. Call them after the print call for the same text.
void mirrorText(Module& m, OutputChannel& out, std::string_view text);
void mirrorLineEnd(Module& m, OutputChannel& out);
// Drops the mirrored text not shown yet (the screen is about to be cleared).
void dropMirror(OutputChannel& out);

}  // namespace q7
