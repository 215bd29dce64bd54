/*
 * Takes from the hand-over block the field offsets, entry mode, tables and run mode.
 */
#include "calc/calc_state.h"

namespace q7 {

CalcState::CalcState(Module& module)
    : m(module), fieldOffsets(fieldOffsetsOf(module.block)), entryMode(module.block.startOption) {
  context.tables = tablesFromHandover(m.block);
  range.mode = runModeOf(m.block.defaultMode);
}

}  // namespace q7
