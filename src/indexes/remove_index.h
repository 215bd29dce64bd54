// Erase an Index and De-Select an Index: an index taken out of the list, its file deleted
// (erase) or kept (de-select).
#pragma once

#include "indexes/index_state.h"

namespace q7 {

enum class RemoveKind { erase, deselect };

void removeIndex(IndexState& state, RemoveKind kind);

}  // namespace q7
