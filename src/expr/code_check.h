// Whether byte code kept in a file can be run as it stands against a field table: stored code
// may come from another field list, or be damaged, and would then print or store a wrong
// value without a word.
#pragma once

#include <string_view>

#include "expr/tables.h"

namespace q7 {

// True when the code decodes whole (no unknown opcode, no item cut short, no operator on the
// wrong types), every field it fetches is in the table and fetched as the field's own type,
// and a trial run on blank fields ends with one value of the given type (any type when it is
// 0) and no error that the code itself causes. Errors that depend on the values (an argument
// out of range, a number too big) do not count against it.
bool codeVerifies(std::string_view code, const ExprTables& tables, char type = 0);

}  // namespace q7
