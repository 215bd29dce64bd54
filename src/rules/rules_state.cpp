/*
 * Builds the state from the hand-over block: field offsets first, then the expression tables.
 */
#include "rules/rules_state.h"

namespace q7 {

RulesState::RulesState(Module& module) : m(module), fieldOffsets(fieldOffsetsOf(module.block)) {
  context.tables = tablesFromHandover(m.block);
}

}  // namespace q7
