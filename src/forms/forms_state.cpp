/*
 * Fills the forms module's state from the hand-over block and puts the saved primary index back.
 */
#include "forms/forms_state.h"

namespace q7 {

FormsState::FormsState(Module& module)
    : m(module),
      databaseTables(tablesFromHandover(module.block)),
      start(takeStartTime()),
      formats(formatTablesFromHandover(module.block)),
      startPrimaryIndex(module.block.primaryIndex),
      startPrimaryIndexLabel(module.block.primaryIndexLabel) {
  fillFromHandover(context, module.block);
  range.mode = runModeOf(module.block.defaultMode);
}

// Leaves the saved pair unchanged, so repeated calls give the same result.
void restorePrimaryIndex(FormsState& state) {
  state.m.block.primaryIndex = state.startPrimaryIndex;
  state.m.block.primaryIndexLabel = state.startPrimaryIndexLabel;
}

}  // namespace q7
