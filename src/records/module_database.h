// A module's side of the database that the main menu opened: the record manager of this
// program adopts the database through the session's inherited lock and re-opens the
// indexes of the hand-over block into their slots, each with its key buffer, its case
// sensitivity (indexFlags bit value 4) and the key builder of its compiled key equation
// (expr/record_key.h). Before another program starts, the database is handed over: the
// indexes are written back and closed, and only the locked descriptor stays open for the next
// one. Record manager failures show the error screen with Retry (records/retry.h).
#pragma once

#include <cstdint>
#include <functional>

#include "frame/module.h"
#include "frame/program.h"

namespace q7::records {

// Gives index 1..indexCount of the block, open in slot index - 1, its key buffer, case
// sensitivity and key builder; false when the block holds no compiled equation for it.
bool equipBlockIndex(Module& m, int index);
// Opens index 1..indexCount of the block into slot index - 1 with its key buffer, case
// sensitivity and key builder, and rebuilds it when it may disagree with the data file.
void openBlockIndex(Module& m, int index);
// Builds index 1..indexCount, open in its slot, again from every record with the key builder
// of its compiled equation, and writes its file once; keyed(n) now and then as record n is
// keyed. Retry on the error screen builds and writes it again. True once the file is written;
// false when the block holds no compiled equation for it or the user did not retry a failure
// away.
bool rebuildBlockIndex(Module& m, int index, const std::function<void(uint32_t)>& keyed);

// Adopts the database and opens the block's indexes.
void openModuleDatabase(Module& m);
// Hands the database over for the next program (indexes written back and closed, the lock
// kept open across exec). Failures show the error screen; Exit there gives up the hand-over
// of the indexes, which are then as the last write back left them.
void handOverModuleDatabase(Module& m);

// The whole life of a module program (frame/program.h) on the session's database.
int runModule(int argc, char** argv, const ModuleProgram& program);

}  // namespace q7::records
