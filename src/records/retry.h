// The record manager error screen's Retry: an operation is repeated while the user chooses
// Retry on it; Exit leaves the module (frame/error_trap.h draws the screen).
#pragma once

#include "base/record_status.h"
#include "frame/module.h"

namespace q7::records {

// After a record manager operation: returns true when the user asked to repeat it. Statuses
// 0 and 8 (and 9 and 11, and the silent detail codes) return false at once. Exit leaves the
// module through abortToMainMenu.
bool recordManagerErrorScreen(Module& m, int status);

// The error screen for a failed status; true when the user chose Retry, the record manager's
// files then taking writes again (resumeWrites), so that a write that failed (a full disk) is
// made by the repeated operation.
bool retryAfterFailure(Module& m, int status);

// Repeats a record manager operation while the error screen asks for a retry and returns its
// last status.
template <typename Operation>
int withRetry(Module& m, Operation operation) {
  for (;;) {
    const int status = operation();
    if (status == kStatusOk || !retryAfterFailure(m, status)) return status;
  }
}

}  // namespace q7::records
