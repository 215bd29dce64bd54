// A module's side of the database that the main menu opened: the record manager of this
// program adopts the database through the session's inherited lock and re-opens the
// indexes of the hand-over block into their slots, each with its key buffer, its case
// sensitivity (indexFlags bit value 4) and a key builder that evaluates the index's compiled
// key equation (expr/record_key.h). Before another program starts, the database is handed over: the indexes
// are written back and closed, and only the locked descriptor stays open for the next one.
#pragma once

#include <string>

#include "engine/record_manager.h"
#include "frame/module.h"
#include "platform/drives.h"

namespace q7 {

// Repeats a record manager operation while the error screen asks for a retry; Exit on that
// screen leaves the module. Before a retry the record manager's files take writes again
// (resumeWrites), so a write that failed (a full disk) is made by the repeated operation.
template <typename Operation>
int withRetry(Module& m, Operation operation);

// The host path of an index of the index list (dataDrive + dataPath + name + ".NDX"), or the
// DOS error that refuses it: a name that is no DOS file name (75), a path that the drive map
// refuses (a link leading off the drive: 75).
HostPath indexHostPath(const Module& m, int index);

// Gives index 1..indexCount of the block, open in slot index - 1, its key buffer, case
// sensitivity and key builder; false when the block holds no compiled equation for it.
bool equipBlockIndex(Module& m, int index);
// Opens index 1..indexCount of the block into slot index - 1 with its key buffer, case
// sensitivity and key builder, and rebuilds it when it may disagree with the data file.
void openBlockIndex(Module& m, int index);
// The key builder of index 1..5: its compiled key equation run by recordKey; empty when the
// block holds no compiled equation for it.
engine::KeyBuilder keyBuilderOf(const Module& m, int index);

// Adopts the database and opens the block's indexes.
void openModuleDatabase(Module& m);
// Hands the database over for the next program (indexes written back and closed, the lock
// kept open across exec). Failures show the error screen; Exit there gives up the hand-over
// of the indexes, which are then as the last write back left them.
void handOverModuleDatabase(Module& m);

}  // namespace q7

#include "frame/error_trap.h"

namespace q7 {

template <typename Operation>
int withRetry(Module& m, Operation operation) {
  for (;;) {
    const int status = operation();
    if (status == engine::kStatusOk || !recordManagerErrorScreen(m, status)) return status;
    if (m.recordManager) m.recordManager->resumeWrites();
  }
}

}  // namespace q7
