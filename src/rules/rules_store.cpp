#include "rules/rules_store.h"

#include "base/failure.h"
#include "expr/decoded_code.h"
#include "frame/error_display.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "rules/rules_file.h"

namespace q7 {

namespace {

// Larger than any rules file of 128 fields with full lookup tables.
constexpr uint64_t kMaxFileSize = 16u << 20;

void check(int error) {
  if (error != 0) raiseFailure(error);
}

std::string fileText(DosFile& file) {
  uint64_t size = 0;
  check(fileSize(file, size));
  if (size > kMaxFileSize) raiseFailure(dos::kReadPastEnd);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  check(readBytes(file, text.data(), text.size(), got));
  text.resize(got);
  return text;
}

// Compiles a calculated field's formula against the current fields: false when it does not
// compile or gives another type than the field's.
bool compileFormula(RulesState& state, int field, FieldRule& rule) {
  const CompiledEquation compiled = compileEquation(rule.formula, state.context.tables);
  if (compiled.error != 0 || compiled.type != state.typeOf(field)) return false;
  rule.compiledFormula = compiled.code;
  return true;
}

// True when the evaluator takes the code as it stands: decoding finds no unknown opcode, no
// code cut short and no operator on the wrong types.
bool codeVerifies(const std::string& code) {
  DecodedCode decoded;
  decodeCode(code, decoded);
  return !decoded.steps.empty() && decoded.steps.back().kind == StepKind::end;
}

void makeUserEntered(FieldRule& rule) {
  rule.ruleKind = 0;
  rule.formula.clear();
  rule.compiledFormula.clear();
}

}  // namespace

std::string rulesFilePath(const HandoverBlock& block) {
  return block.dataDrive + block.dataPath + block.databaseName + ".RUL";
}

void loadRules(RulesState& state) {
  HandoverBlock& block = state.m.block;
  clearRules(block);
  DosFile file;
  const int error = openFile(state.m.drives, rulesFilePath(block), OpenMode::read, file, AtLink::refuse);
  if (error == dos::kFileNotFound) return;
  check(error);
  const std::string text = fileText(file);
  check(closeFile(file));
  RulesReading reading = readRulesFileText(text, block);
  if (!reading.problem.empty()) raiseFailureAt(dos::kReadPastEnd, rulesFilePath(block) + " " + reading.problem);
  for (int k = 1; k <= state.fieldCount(); ++k) {
    FieldRule& rule = reading.rules[static_cast<std::size_t>(k)];
    if (!isCalculated(rule) || (!reading.layoutChanged && codeVerifies(rule.compiledFormula))) continue;
    if (!compileFormula(state, k, rule)) makeUserEntered(rule);
  }
  block.fieldRules = std::move(reading.rules);
}

void saveRules(RulesState& state) {
  HandoverBlock& block = state.m.block;
  for (int k = 1; k <= state.fieldCount(); ++k) {
    FieldRule& rule = state.rule(k);
    if (!isCalculated(rule)) continue;
    const CompiledEquation compiled = compileEquation(rule.formula, state.context.tables);
    if (compiled.error != 0) {
      showParseError(state.m, compiled.error);
      makeUserEntered(rule);
    } else {
      rule.compiledFormula = compiled.code;
    }
  }
  const std::string path = rulesFilePath(block);
  const std::string text = rulesFileText(block);
  // The new file replaces the old one whole: a full disk leaves the rules saved before.
  check(replaceWholeFile(state.m.drives, path, text));
}

void eraseRules(RulesState& state) {
  clearRules(state.m.block);
  const int deleted = deleteFile(state.m.drives, rulesFilePath(state.m.block));
  if (deleted != dos::kFileNotFound) check(deleted);
}

}  // namespace q7
