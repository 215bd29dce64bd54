/*
 * Turns a failed status into the error screen and its answer, gathering the record manager's own
 * account of the failure for display and letting writes resume before the operation is repeated.
 */
#include "records/retry.h"

#include "engine/record_manager.h"
#include "frame/error_trap.h"
#include "frame/kit.h"

namespace q7::records {

namespace {

// What the record manager tells about its last failure.
RecordManagerFailure lastRecordManagerFailure(Module& m) {
  RecordManagerFailure failure;
  // Without a record manager the screen still appears, with the failure's default contents.
  if (m.recordManager == nullptr) return failure;
  int acknowledged = 0;
  m.recordManager->errorDetail(failure.detail);
  m.recordManager->errorAcknowledge(acknowledged);
  m.recordManager->errorContext(failure.context);
  return failure;
}

}  // namespace

bool recordManagerErrorScreen(Module& m, int status) {
  if (status == 0 || status == 8) return false;
  flushKeys(m);
  return showRecordManagerError(m, status, lastRecordManagerFailure(m));
}

bool retryAfterFailure(Module& m, int status) {
  if (!recordManagerErrorScreen(m, status)) return false;
  // Resuming comes before the repeat, which would otherwise find writes still held off.
  if (m.recordManager) m.recordManager->resumeWrites();
  return true;
}

}  // namespace q7::records
