// Index key equations for q7db: an equation compiled against a database's tables, as the main
// menu hands them to the modules (its fields, name, record count and record length), and the
// keys of its records made by the one key routine (expr/record_key.h).
#pragma once

#include <string>

#include "engine/record_manager.h"
#include "expr/equation.h"

namespace q7db {

// The expression tables of the database open in rm as file 0, read from dbfPath.
q7::ExprTables databaseTables(const q7::engine::RecordManager& rm, const std::string& dbfPath);

struct KeyEquation {
  std::string code;   // the compiled equation, empty when it does not compile
  char type = 0;      // its result type letter
  std::string error;  // "parse error: 3 ..." when it does not compile
  q7::ExprContext context;
  q7::EvalResult result;  // the value behind the last key
};

KeyEquation keyEquation(const q7::engine::RecordManager& rm, const std::string& dbfPath,
                        const std::string& equation);

// The key of the record for an index of keyLength; false with the reason in error
// ("eval error: 6 ..." or "trap: 6 ...") when it cannot be built.
bool equationKey(KeyEquation& equation, const q7::engine::KeyRecord& record, int keyLength,
                 std::string& key, std::string& error);

}  // namespace q7db
