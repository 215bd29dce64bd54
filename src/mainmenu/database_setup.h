// Opening the database for a session and filling the hand-over block from it: the field
// table, the record count, and the index list of the reference file with each index opened
// and its key equation compiled; then the printer settings of Q7.CFG and the driver file.
#pragma once

#include <string>
#include <vector>

#include "engine/record_manager.h"
#include "frame/module.h"

namespace q7::mainmenu {

// Opens the database (for writing, with its lock) and fills the layout fields of the block.
// False with error set to one line when it cannot be opened or used.
bool openSessionDatabase(engine::RecordManager& rm, const std::string& hostPath,
                         HandoverBlock& block, std::string& error);

// Removes the replacements (NAME.EXT.q7new) that a killed run left beside the files of the
// database: the table, its memo file, the reference and rules files and the listed indexes.
// Called with the database open, so that no other session is writing one of them.
void removeLeftoverReplacements(const Module& m, const std::string& databaseHostPath);

// Fills the index list from the reference file (dataDrive + dataPath + databaseName +
// ".DRF"): every listed index that opens is entered with its key type, key length, flags
// and compiled key equation; one that does not open is left out and named in warnings.
void loadIndexList(Module& m, engine::RecordManager& rm, std::vector<std::string>& warnings);

// The compiled key equation of an index expression and its key type letter; empty code
// when the equation cannot be compiled here.
struct CompiledKey {
  std::string code;
  char type = 0;
};
CompiledKey compileKeyEquation(const HandoverBlock& block, const std::string& expression);

// Reads Q7.CFG of the program directory (current) into the block's help line, snow setting
// and printer letter, and the driver file of the printer letter into the printer settings.
void loadPrinterSettings(Module& m);

// The index fields of the block as the reference file records them, for
// SessionState::referenceAtStart.
std::string referenceImage(const HandoverBlock& block);

}  // namespace q7::mainmenu
