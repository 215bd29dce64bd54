#include "select/record_run.h"

#include "frame/kit.h"
#include "records/record_ops.h"
#include "select/walker.h"

namespace q7 {

namespace {

// The image and the mark go out in one write.
void writeRunRecord(Module& m, RecordRun& run) {
  records::recordBuffer(m) = run.walker.image;
  records::writeRecordWithMark(m, run.walker.currentRecord, run.walker.deleted);
}

void endRun(Module& m, RecordRun& run) {
  if (run.countRow > 0) finishRunningCount(m);
  records::finishWrites(m);
  leaveWalk(run.walker);
}

bool walkRecords(Module& m, RecordRun& run, const RecordBody& body) {
  RecordWalker& walker = run.walker;
  for (;;) {
    if (walker.endReached) return true;
    if (nextRecord(m, run.range, walker, run.values) != 0) return walker.endReached;
    ++run.count;
    if (run.countRow > 0) showRunningCount(m, run.countRow, run.countColumn, run.count);
    const RecordStep step = body(run);
    if (step == RecordStep::stop) return false;
    if (step == RecordStep::changed) writeRunRecord(m, run);
  }
}

bool isStopKey(const Module& m, Key key) { return key == keys::kEsc || isAbortKey(m, key); }

// The prompt itself; false when the run is to end.
bool stepPrompt(Module& m, RecordRun& run) {
  const StepPrompt& prompt = run.stepPrompt;
  if (run.showPrinted) run.showPrinted();
  const KitState saved = m.kit;
  setPosition(m, 25, 1);
  if (prompt.clearsRow) {
    useNormal(m);
    clearLine(m);
  }
  showKey(m, "SPACE", prompt.stepText);
  showKey(m, "RETURN", "Cancel single-step    ");
  showKey(m, "Esc", "Abort");
  bool goesOn = true;
  for (;;) {
    const Key key = readKey(m);
    if (isStopKey(m, key)) {
      goesOn = false;
      break;
    }
    if (key == keys::kEnter || matchesRole(key, m.block.keyTable.function[10])) {
      run.singleStep = false;
      break;
    }
    if (key == keys::kSpace) {
      run.singleStep = true;
      break;
    }
  }
  useNormal(m);
  setPosition(m, 25, 1);
  clearLine(m);
  m.kit = saved;
  return goesOn;
}

}  // namespace

bool runRecords(Module& m, RecordRun& run, const RecordBody& body) {
  bool toEnd = false;
  try {
    toEnd = walkRecords(m, run, body);
  } catch (...) {
    // Leaving the module (or the run's own way out of a print run): the walk's files are
    // closed; the writes are finished where the module is left.
    leaveWalk(run.walker);
    throw;
  }
  endRun(m, run);
  return toEnd;
}

bool printRunStops(Module& m, RecordRun& run) {
  if (!run.singleStep) {
    if (run.showPrinted) run.showPrinted();
    if (isStopKey(m, readKey(m))) return true;
    if (run.stepPrompt.passesOverKeys) return false;
  }
  return !stepPrompt(m, run);
}

}  // namespace q7
