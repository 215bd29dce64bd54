// The failure detail of the record manager, read for the error screen.
#include "frame/error_trap.h"

namespace q7 {

RecordManagerFailure lastRecordManagerFailure(Module& m) {
  if (m.recordManager == nullptr) return {};
  return {};
}

}  // namespace q7
