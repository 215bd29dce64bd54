#include "indexes/select_index.h"

#include <string>

#include "expr/equation.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "indexes/index_directory.h"
#include "indexes/index_list.h"
#include "indexes/trial_evaluation.h"
#include "records/record_ops.h"
#include "select/primary_key.h"

namespace q7 {

namespace {

constexpr std::size_t kMaxDirectory = 200;
constexpr std::string_view kErrorTitle = "E r r o r ";

bool numericType(char type) { return type == 'N' || type == 'D'; }

// Writes a question on row 24 whose hot letters are in the key-text pair: parts alternate
// between normal text and a letter.
void writeQuestion(Module& m, std::initializer_list<std::string_view> parts) {
  useNormal(m);
  setPosition(m, 24, 1);
  clearLine(m);
  setPosition(m, 24, 1);
  bool letter = false;
  for (std::string_view part : parts) {
    if (letter) {
      writeKeyText(m, part);
      useNormal(m);
    } else {
      writeText(m, part);
    }
    letter = !letter;
  }
}

// The answer typed over the default at column; Esc gives an empty answer.
char answerAt(Module& m, int column, char byDefault, bool& escaped) {
  setPosition(m, 24, column);
  const FieldEdit edit = editField(m, std::string(1, byDefault), 1);
  escaped = edit.key == keys::kEsc;
  return edit.text.empty() ? ' ' : static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(edit.text[0]))).ch());
}

// The duplicates rule of a selected index: A all, U unique only, E unique with exceptions.
int askDuplicates(Module& m) {
  for (;;) {
    writeQuestion(m, {"Allow duplicate records : [", "A", "ll / ", "U", "nique only / unique with ", "E",
                      "xceptions]: "});
    bool escaped = false;
    const char answer = answerAt(m, 73, 'A', escaped);
    if (!escaped && answer == 'A') return index_flags::kAll;
    if (!escaped && answer == 'U') return index_flags::kUniqueOnly;
    if (!escaped && answer == 'E') return index_flags::kUniqueWithExceptions;
    beep(m);
  }
}

// Asks for the duplicates rule, then case sensitivity (Esc there asks the rule again).
int askSelectedFlags(Module& m, char keyType) {
  for (;;) {
    const int duplicates = askDuplicates(m);
    writeQuestion(m, {"Case sensitive (Y for Indexes created with dBase III) "});
    bool escaped = false;
    const char answer = answerAt(m, 55, 'N', escaped);
    if (escaped) continue;
    return indexFlagsOf(duplicates, answer == 'Y', keyType);
  }
}

// Adds the named file as the next index; false (after the error screen) when it does not
// fit this database.
bool addToList(IndexState& state, const std::string& name) {
  Module& m = state.m;
  HandoverBlock& b = m.block;
  const int k = b.indexCount + 1;
  const int slot = k - 1;
  clearIndexSlot(b, k);
  b.indexNames[static_cast<std::size_t>(k)] = name;
  const PendingIndex pending(m, k);
  const int opened = records::openIndex(m, slot, indexFilePath(m, k));
  if (!succeeded(opened)) {
    clearIndexSlot(b, k);
    return false;
  }
  const IndexDescription description = describeIndex(m, k);
  records::closeIndex(m, slot);

  const CompiledEquation compiled = compileEquation(description.expression, state.tables);
  // The file tells character keys from numeric ones; an expression that now gives the other
  // kind names fields this database has with other types.
  if (compiled.error != kParseOk || numericType(compiled.type) != numericType(description.shape.type)) {
    clearIndexSlot(b, k);
    showIndexError(m, kErrorTitle, "The selected index DOES NOT MATCH the current database.");
    return false;
  }
  const TrialResult trial = trialEvaluate(compiled.code, state.tables);
  if (trial.error != 0) {
    clearIndexSlot(b, k);
    showIndexError(m, kErrorTitle, "The selected index DID NOT EVALUATE properly.");
    return false;
  }
  const auto at = static_cast<std::size_t>(k);
  b.indexEquations[at] = compiled.code;
  b.indexKeyTypes[at] = static_cast<uint8_t>(trial.type);
  b.indexKeyLengths[at] = trial.length;
  b.indexFlags[at] = indexFlagsOf(index_flags::kAll, false, trial.type);
  openListedIndex(m, k);
  b.indexCount = k;

  b.indexFlags[at] = askSelectedFlags(m, trial.type);
  records::setCaseSensitivity(m, slot, (b.indexFlags[at] & index_flags::kCaseSensitive) != 0 ? 1 : 0);
  saveIndexList(m);
  return true;
}

}  // namespace

void selectIndex(IndexState& state) {
  Module& m = state.m;
  if (m.block.indexCount >= kMaxIndexes) {
    showIndexError(m, kErrorTitle, "You cannot select more than five indexes for each database");
    return;
  }
  IndexDirectory directory;
  directory.names = indexFileNames(m, kMaxDirectory);
  for (;;) {
    const std::optional<std::string> chosen = chooseFromIndexDirectory(m, directory);
    if (!chosen) return;
    if (isListed(m.block, *chosen)) {
      beep(m);
      continue;
    }
    if (addToList(state, *chosen) && m.block.indexCount == kMaxIndexes) return;
  }
}

}  // namespace q7
