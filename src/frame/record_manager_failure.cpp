// The failure detail of the record manager, read for the error screen.
#include "engine/record_manager.h"
#include "frame/error_trap.h"

namespace q7 {

RecordManagerFailure lastRecordManagerFailure(Module& m) {
  RecordManagerFailure failure;
  if (m.recordManager == nullptr) return failure;
  int acknowledged = 0;
  m.recordManager->errorDetail(failure.detail);
  m.recordManager->errorAcknowledge(acknowledged);
  m.recordManager->errorContext(failure.context);
  return failure;
}

}  // namespace q7
