#include "indexes/select_index.h"

#include <optional>
#include <string>

#include "expr/equation.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "indexes/index_build.h"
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
  clearMessageRow(m, 24);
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
  return edit.text.empty()
             ? ' '
             : static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(edit.text[0]))).ch());
}

// The duplicates rule of a selected index: A all, U unique only, E unique with exceptions;
// nullopt after Esc. The default is the rule the file keeps (U when its header says unique).
std::optional<int> askDuplicates(Module& m, bool unique) {
  for (;;) {
    writeQuestion(m, {"Allow duplicate records : [", "A", "ll / ", "U", "nique only / unique with ",
                      "E", "xceptions]: "});
    bool escaped = false;
    const char answer = answerAt(m, 73, unique ? 'U' : 'A', escaped);
    if (escaped) return std::nullopt;
    if (answer == 'A') return index_flags::kAll;
    if (answer == 'U') return index_flags::kUniqueOnly;
    if (answer == 'E') return index_flags::kUniqueWithExceptions;
    beep(m);
  }
}

// Asks for the duplicates rule, then case sensitivity (Esc there asks the rule again); nullopt
// when the rule is left with Esc.
std::optional<int> askSelectedFlags(Module& m, char keyType, bool unique) {
  for (;;) {
    const std::optional<int> duplicates = askDuplicates(m, unique);
    if (!duplicates) return std::nullopt;
    writeQuestion(m, {"Case sensitive (Y for Indexes created with dBase III) "});
    bool escaped = false;
    const char answer = answerAt(m, 55, 'N', escaped);
    if (escaped) continue;
    return indexFlagsOf(*duplicates, answer == 'Y', keyType);
  }
}

// Builds listed index k again under its slot fields, its file written once in place of the
// one there; false when that failed (the file then stays as it was).
bool buildSelectedIndex(Module& m, int k, const std::string& expression) {
  if (startListedIndex(m, k, expression) != kStatusOk) return false;
  clearScreen(m);
  showTitle(m, "B u i l d i n g    I n d e x");
  showRuleLine(m);
  useNormal(m);
  writeTextAt(m, 6, 1, "Records indexed:  ");
  return fillIndex(m, k, [&](uint32_t n) { showRecordCount(m, 6, 17, n); });
}

// Adds the named file as the next index; false (after the error screen, or Esc at the
// questions) when it is not taken.
bool addToList(IndexState& state, const std::string& name) {
  Module& m = state.m;
  HandoverBlock& b = m.block;
  const int k = b.indexCount + 1;
  const int slot = k - 1;
  clearIndexSlot(b, k);
  b.indexNames[static_cast<std::size_t>(k)] = name;
  const PendingIndex pending(m, k, [&m, slot] { records::discardIndex(m, slot); });
  // A file the record manager cannot open is only offered: the error screen says why, and the
  // directory comes back, rather than the record manager error screen taking the user out.
  std::string problem;
  if (!succeeded(records::openIndexQuietly(m, slot, indexFilePath(m, k), problem))) {
    clearIndexSlot(b, k);
    showIndexError(m, kErrorTitle, "The selected index CANNOT BE OPENED.", problem);
    return false;
  }
  const IndexDescription description = describeIndex(m, k);
  const bool unique = records::indexUnique(m, slot);
  records::closeIndex(m, slot);

  const CompiledEquation compiled = compileEquation(description.expression, state.tables);
  // The file tells character keys from numeric ones; an expression that now gives the other
  // kind names fields this database has with other types.
  if (compiled.error != kParseOk ||
      numericType(compiled.type) != numericType(description.shape.type)) {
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
  const std::optional<int> flags = askSelectedFlags(m, trial.type, unique);
  if (!flags) {
    clearIndexSlot(b, k);
    return false;
  }
  const auto at = static_cast<std::size_t>(k);
  b.indexEquations[at] = compiled.code;
  b.indexKeyTypes[at] = static_cast<uint8_t>(trial.type);
  b.indexKeyLengths[at] = trial.length;
  b.indexFlags[at] = *flags;
  // A rule of unique only that the file does not keep (or a file kept unique taken with all
  // its records) is made true of the file: it is built again, so that it holds what the list
  // says and what other tools read from its header.
  const bool wantUnique = (*flags & index_flags::kDuplicatesMask) == index_flags::kUniqueOnly;
  if (wantUnique != unique) {
    if (!buildSelectedIndex(m, k, description.expression)) {
      records::discardIndex(m, slot);
      clearIndexSlot(b, k);
      return false;
    }
  } else {
    openListedIndex(m, k);
  }
  b.indexCount = k;
  forgetLeftOut(b, name);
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
    // A left-out index is still one of the five, and selecting it takes it back.
    if (indexesNamed(m.block) >= kMaxIndexes && !isLeftOut(m.block, *chosen)) {
      showIndexError(m, kErrorTitle, "You cannot select more than five indexes for each database");
      return;
    }
    if (addToList(state, *chosen) && m.block.indexCount == kMaxIndexes) return;
  }
}

}  // namespace q7
