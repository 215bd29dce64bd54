// Record manager calls of the selection and calculation runs, made through the retry rule:
// call the operation, show the record manager error screen for a bad status, and repeat
// while the user chooses Retry. Statuses 0 and 8 are success; 9 and 11 (no entry after or
// before the position) come back to the caller, which expects them.
#pragma once

#include "frame/error_trap.h"
#include "frame/module.h"

namespace q7 {

template <typename Operation>
int retrying(Module& m, Operation operation) {
  for (;;) {
    const int status = operation();
    if (!recordManagerErrorScreen(m, status)) return status;
  }
}

}  // namespace q7
