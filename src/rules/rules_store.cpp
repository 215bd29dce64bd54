/*
 * Loads, saves and erases the rule table of the hand-over block. File errors become failures
 * through check, so callers have no result to test; saveRulesWithRetry catches those of a save.
 */
#include "rules/rules_store.h"

#include "base/failure.h"
#include "fieldrules/rules_file.h"
#include "fieldrules/rules_loading.h"
#include "frame/error_display.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

void check(int error) {
  if (error != 0) raiseFailure(error);
}

void makeUserEntered(FieldRule& rule) {
  rule.ruleKind = 0;
  rule.formula.clear();
  rule.compiledFormula.clear();
}

}  // namespace

// The table is cleared first and filled last, from a separate reading, so a missing or damaged
// file leaves empty rules and not a mixture of old and new.
void loadRules(RulesState& state) {
  HandoverBlock& block = state.m.block;
  clearRules(block);
  RulesReading reading;
  bool found = false;
  check(readDatabaseRules(state.m.drives, block, state.context.tables, reading, found));
  if (!found) return;
  if (!reading.problem.empty())
    raiseFailureAt(dos::kReadPastEnd, rulesFilePath(block) + " " + reading.problem);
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
      // This changes the table in memory, so the field stays user entered even if the write below
      // fails.
      makeUserEntered(rule);
    } else {
      rule.compiledFormula = compiled.code;
    }
  }
  const std::string path = rulesFilePath(block);
  // Built after the loop, so the text holds the fresh code and the fields just made user entered.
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
