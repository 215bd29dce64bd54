// The database's rules file as both the rules editor and the record form load it: read
// through the drives (never through a link), and each calculated field's formula compiled
// again for the fields as they are when the file was written for another field list or its
// compiled code does not verify against the fields (code_check.h).
#pragma once

#include <string>

#include "base/handover.h"
#include "expr/tables.h"
#include "fieldrules/rules_file.h"
#include "platform/drives.h"

namespace q7 {

// NAME.RUL beside the database.
std::string rulesFilePath(const HandoverBlock& block);

// Reads the rules file into reading. 0 with found false when there is no file; a DOS error
// when it cannot be read; a damaged file gives 0 with reading.problem set. A formula that
// then does not compile to its field's type leaves the field user entered.
int readDatabaseRules(const DriveMap& drives, const HandoverBlock& block, const ExprTables& tables,
                      RulesReading& reading, bool& found);

}  // namespace q7
