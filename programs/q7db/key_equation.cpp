/*
 * Fills expression tables from an open database, compiles an equation against them and makes
 * record keys from the result. The compiled code, its context and the last value stay together in
 * one KeyEquation, which equationKey reuses for record after record. A parse error is reported
 * once at compile time, while evaluation errors and traps come back for the single record that
 * caused them.
 */
#include "key_equation.h"

#include <algorithm>

#include "base/failure.h"
#include "expr/messages.h"
#include "expr/record_key.h"
#include "frame/error_trap.h"

namespace q7db {

namespace {

// The database's name as the hand-over block holds it: the file name without its directory
// and extension, in capitals.
std::string databaseName(const std::string& path) {
  // For /data/customers.dbf the slash is cut away first, so that a dot in a directory name does no
  // harm; then the name ends at its first dot and is cut to eight characters, giving CUSTOMER.
  std::size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name.substr(0, 8);
}

}  // namespace

q7::ExprTables databaseTables(const q7::engine::RecordManager& rm, const std::string& dbfPath) {
  q7::ExprTables tables;
  for (const q7::engine::FieldInfo& f : rm.fields())
    q7::addField(tables, f.name, f.type, f.width, f.decimals);
  tables.databaseFieldCount = q7::lastFieldNumber(tables);
  tables.databaseName = databaseName(dbfPath);
  // The count is capped at what 16 bits hold, so a larger table shows 65535 records.
  tables.recordCount = static_cast<uint16_t>(std::min<uint32_t>(rm.recordCount(), 65535));
  tables.recordLength = rm.recordLength();
  return tables;
}

KeyEquation keyEquation(const q7::engine::RecordManager& rm, const std::string& dbfPath,
                        const std::string& equation) {
  KeyEquation out;
  out.context.tables = databaseTables(rm, dbfPath);
  const q7::CompiledEquation compiled = q7::compileEquation(equation, out.context.tables);
  if (compiled.error != q7::kParseOk) {
    out.error = "parse error: " + std::to_string(compiled.error) + " " +
                q7::parseErrorMessage(compiled.error);
    // The code stays empty and the type 0, which callers test to see that there is no usable
    // equation.
    return out;
  }
  out.code = compiled.code;
  out.type = compiled.type;
  return out;
}

// The equation is not const because evaluation works in its context and leaves the value in its
// result; each call overwrites the value of the one before.
bool equationKey(KeyEquation& equation, const q7::engine::KeyRecord& record, int keyLength,
                 std::string& key, std::string& error) {
  try {
    const int failed =
        q7::recordKey(equation.code, equation.context, record, keyLength, equation.result, key);
    if (failed == q7::kEvalOk) return true;
    error = "eval error: " + std::to_string(failed) + " " + q7::evalErrorLong(failed);
  } catch (const q7::Failure& f) {
    // A Failure thrown during evaluation is turned into a message here, so one bad record does not
    // end a loop over the whole table.
    error = "trap: " + std::to_string(f.code) + " " + q7::trapMessage(f.code, f.location);
  }
  return false;
}

}  // namespace q7db
