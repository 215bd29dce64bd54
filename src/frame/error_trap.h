// Failure handling of a module: the module-wide trap that turns a failure into a one-line
// message and a return to the main menu, the record manager error screen with Retry and
// Exit, and the orderly abort to the main menu.
#pragma once

#include <functional>
#include <string>

#include "base/failure.h"
#include "frame/module.h"

namespace q7 {

// The message for an error code of the module-wide trap ("Memory Full", "Disk Full", ...,
// "Internal Error:  53   [in line:  120 ]").
std::string trapMessage(int code, int location);
// Shows the message (followed by the failure's place in a file, when it has one) on rows
// 24-25 and waits for Enter; for path errors empties dataPath.
// The caller then leaves for the main menu without the loading screen.
void trapErrors(Module& m, const Failure& failure);

// What the record manager tells about its last failure: the detail code (operation "error
// detail", followed by "error acknowledge") and the context word (operation "error
// context"): bits 0-3 the error class, bits 4-7 the detail number, the high byte the file
// kind (1 data file, 2 index file).
struct RecordManagerFailure {
  int detail = 0;
  int context = 0;
};
// The record manager error screen for a failed status: returns true when the user asked to
// repeat the operation (records/retry.h asks the record manager and repeats it). Statuses 0
// and 8 (and 9 and 11, and the silent detail codes) return false at once. Exit leaves the
// module through abortToMainMenu.
bool showRecordManagerError(Module& m, int status, const RecordManagerFailure& failure);

// The choice on row 25 of the error screens, from the kit's place: "Re-try  " (when offered)
// and "Exit to Main Menu", each with its hot letter in the key-text pair.
void writeRetryOrExit(Module& m, bool retryOffered);

// Work a module must close before it leaves (print channels, the primary index to restore).
void setAbortCleanup(Module& m, std::function<void()> cleanup);
[[noreturn]] void abortToMainMenu(Module& m);

}  // namespace q7
