/*
 * Loads a database's rules file and makes its calculated fields ready to run. The file is read
 * whole, closed and parsed; then each calculated rule either keeps its stored code or has its
 * formula compiled again.
 */
#include "fieldrules/rules_loading.h"

#include "expr/code_check.h"
#include "expr/equation.h"
#include "fieldrules/field_rule.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

// Larger than any rules file of 148 fields with full lookup tables.
constexpr uint64_t kMaxFileSize = 16u << 20;

int readWhole(DosFile& file, std::string& text) {
  uint64_t size = 0;
  if (int error = fileSize(file, size)) return error;
  // The size is checked before memory is taken for it.
  if (size > kMaxFileSize) return dos::kReadPastEnd;
  text.assign(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  if (int error = readBytes(file, text.data(), text.size(), got)) return error;
  // A shorter read cuts off the unused zero bytes, which would otherwise be parsed as text.
  text.resize(got);
  return 0;
}

}  // namespace

std::string rulesFilePath(const HandoverBlock& block) {
  return block.dataDrive + block.dataPath + block.databaseName + ".RUL";
}

int readDatabaseRules(const DriveMap& drives, const HandoverBlock& block, const ExprTables& tables,
                      RulesReading& reading, bool& found) {
  found = false;
  reading = RulesReading{};
  DosFile file;
  const int error = openFile(drives, rulesFilePath(block), OpenMode::read, file, AtLink::refuse);
  // A missing file is no error: found stays false and reading stays empty.
  if (error == dos::kFileNotFound) return 0;
  if (error != 0) return error;
  std::string text;
  const int readError = readWhole(file, text);
  // The file is closed before either error is returned; a read error takes precedence.
  const int closeError = closeFile(file);
  if (readError != 0) return readError;
  if (closeError != 0) return closeError;
  found = true;
  reading = readRulesFileText(text, block);
  // Damage also returns 0 with found set, so callers must look at reading.problem.
  if (!reading.problem.empty()) return 0;
  for (int field = 1; field <= ruleFieldCount(block); ++field) {
    FieldRule& rule = reading.rules[static_cast<std::size_t>(field)];
    if (!isCalculated(rule)) continue;
    // Stored code is kept only when the field list is unchanged and the code passes the check for
    // the field's type.
    if (!reading.layoutChanged &&
        codeVerifies(rule.compiledFormula, tables, fieldTypeOf(block, field)))
      continue;
    const CompiledEquation compiled = compileEquation(rule.formula, tables);
    if (compiled.error == 0 && compiled.type == fieldTypeOf(block, field)) {
      rule.compiledFormula = compiled.code;
    } else {
      // A formula that does not compile, or yields another type, leaves an ordinary uncalculated
      // field.
      rule.ruleKind = 0;
      rule.formula.clear();
      rule.compiledFormula.clear();
    }
  }
  return 0;
}

}  // namespace q7
