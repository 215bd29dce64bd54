#include "calc/calc_state.h"

#include "frame/kit.h"
#include "records/record_ops.h"

namespace q7 {

CalcState::CalcState(Module& module)
    : m(module), fieldOffsets(fieldOffsetsOf(module.block)), entryMode(module.block.startOption) {
  context.tables = tablesFromHandover(m.block);
  range.mode = runModeOf(m.block.defaultMode);
}

void showRunCount(Module& m, int column, uint16_t count) { showRunningCount(m, 6, column, count); }

void writeWalkedRecord(Module& m, const RecordWalker& walker) {
  records::recordBuffer(m) = walker.image;
  records::writeRecordWithMark(m, walker.currentRecord, walker.deleted);
}

}  // namespace q7
