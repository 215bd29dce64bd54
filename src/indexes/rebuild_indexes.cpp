#include "indexes/rebuild_indexes.h"

#include <optional>
#include <string>
#include <vector>

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "indexes/equation_screen.h"
#include "indexes/index_build.h"
#include "indexes/index_list.h"
#include "records/record_ops.h"

namespace q7 {

namespace {

// A stands for all and B to F for indexes 1 to 5, so a letter's position is the index number.
constexpr std::string_view kLetters = "ABCDEF";
constexpr int kFirstRow = 6;
constexpr int kColumn = 27;
constexpr std::size_t kShownExpression = 40;

// 0 after Esc, 1 for all, else 1 + the index chosen (the left-out indexes after the list's).
int chooseRebuild(Module& m, const std::vector<std::string>& expressions,
                  const std::vector<LeftOutIndex>& left) {
  const HandoverBlock& b = m.block;
  HotLetterMenu menu;
  menu.screen.title = "S e l e c t   I n d e x   t o   R e b u i l d";
  menu.firstRow = kFirstRow;
  menu.column = kColumn;
  menu.entries.push_back({"A..", 'A', "Update all the indexes", " All "});
  for (int k = 1; k <= b.indexCount; ++k) {
    const char letter = kLetters[static_cast<std::size_t>(k)];
    menu.entries.push_back(
        {std::string(1, letter) + "..", letter,
         "Update/Change the index: " + b.indexNames[static_cast<std::size_t>(k)],
         " " + expressions[static_cast<std::size_t>(k)].substr(0, kShownExpression)});
  }
  for (const LeftOutIndex& l : left) {
    const char letter = kLetters[menu.entries.size()];
    menu.entries.push_back({std::string(1, letter) + "..", letter,
                            "Update/Change the index: " + l.name,
                            " " + damagedLabel(l).substr(0, kShownExpression)});
  }
  return chooseFromMenu(m, menu, std::clamp(b.primaryIndex, 0, b.indexCount));
}

// The fields of the index list slot that changing an index rewrites.
struct IndexSlotFields {
  std::string equation;
  uint8_t keyType = 0;
  int keyLength = 0;
  int flags = 0;
};

IndexSlotFields slotFieldsOf(const HandoverBlock& b, int index) {
  const auto at = static_cast<std::size_t>(index);
  return {b.indexEquations[at], b.indexKeyTypes[at], b.indexKeyLengths[at], b.indexFlags[at]};
}

void restoreSlotFields(HandoverBlock& b, int index, const IndexSlotFields& fields) {
  const auto at = static_cast<std::size_t>(index);
  b.indexEquations[at] = fields.equation;
  b.indexKeyTypes[at] = fields.keyType;
  b.indexKeyLengths[at] = fields.keyLength;
  b.indexFlags[at] = fields.flags;
}

// Row 6: the names of the indexes rebuilt, the one being filled highlighted.
void showRebuildNames(Module& m, bool all, int first, int last, int filling) {
  useNormal(m);
  setPosition(m, 6, 1);
  clearLine(m);
  writeText(m, all ? "Indexes: " : "Index:  ");
  for (int k = first; k <= last; ++k) {
    if (k > first) writeText(m, "   ");
    const std::string& name = m.block.indexNames[static_cast<std::size_t>(k)];
    if (k == filling) {
      useHighlight(m);
      writeText(m, name);
      useNormal(m);
    } else {
      writeText(m, name);
    }
  }
}

// Lets the user change the one index to rebuild; false after Esc.
bool changeIndex(IndexState& state, int index, std::string& expression) {
  Module& m = state.m;
  HandoverBlock& b = m.block;
  const auto at = static_cast<std::size_t>(index);
  // The index's own rules are offered, so that F10 at once keeps them.
  IndexSettings settings;
  settings.equation = expression;
  settings.duplicates = b.indexFlags[at] & index_flags::kDuplicatesMask;
  settings.caseSensitive = (b.indexFlags[at] & index_flags::kCaseSensitive) != 0;
  const std::optional<AcceptedIndex> accepted =
      indexEquationScreen(state, settings, EquationItem::equation);
  if (!accepted) return false;
  b.indexEquations[at] = accepted->compiled.code;
  b.indexKeyTypes[at] = static_cast<uint8_t>(accepted->trial.type);
  b.indexKeyLengths[at] = accepted->trial.length;
  b.indexFlags[at] = indexFlagsOf(accepted->settings.duplicates, accepted->settings.caseSensitive,
                                  accepted->trial.type);
  expression = accepted->settings.equation;
  return true;
}

void showRebuildScreen(Module& m) {
  clearScreen(m);
  showTitle(m, "R e b u i l d i n g    I n d e x e s");
  showRuleLine(m);
  useNormal(m);
  writeTextAt(m, 8, 1, "Records indexed:            ");
}

// A left-out index is built again from the equation screen, which offers the key expression
// its file's header still holds, and joins the list in the next slot once its file is
// written in place of the damaged one. Esc, or leaving on an error screen, leaves the file
// as it was and the index left out.
void rebuildLeftOut(IndexState& state, const LeftOutIndex& left) {
  Module& m = state.m;
  HandoverBlock& b = m.block;
  IndexSettings settings;
  settings.equation = records::keyExpressionInFile(leftOutFilePath(m, left.name));
  settings.duplicates = left.flags & index_flags::kDuplicatesMask;
  settings.caseSensitive = (left.flags & index_flags::kCaseSensitive) != 0;
  const std::optional<AcceptedIndex> accepted =
      indexEquationScreen(state, settings, EquationItem::equation);
  if (!accepted) return;
  const int k = b.indexCount + 1;
  const auto at = static_cast<std::size_t>(k);
  clearIndexSlot(b, k);
  b.indexNames[at] = left.name;
  b.indexEquations[at] = accepted->compiled.code;
  b.indexKeyTypes[at] = static_cast<uint8_t>(accepted->trial.type);
  b.indexKeyLengths[at] = accepted->trial.length;
  b.indexFlags[at] = indexFlagsOf(accepted->settings.duplicates, accepted->settings.caseSensitive,
                                  accepted->trial.type);
  const PendingIndex pending(m, k, [&m, k] { records::discardIndex(m, k - 1); });
  showRebuildScreen(m);
  if (startListedIndex(m, k, accepted->settings.equation) != kStatusOk) {
    clearIndexSlot(b, k);
    return;
  }
  showRebuildNames(m, false, k, k, k);
  if (!fillIndex(m, k, [&](uint32_t n) { showRecordCount(m, 8, 19, n); })) {
    records::discardIndex(m, k - 1);
    clearIndexSlot(b, k);
    return;
  }
  b.indexCount = k;
  forgetLeftOut(b, left.name);
  saveIndexList(m);
}

}  // namespace

void rebuildIndexes(IndexState& state) {
  Module& m = state.m;
  HandoverBlock& b = m.block;
  const std::vector<LeftOutIndex> left = leftOutIndexes(b);
  if (b.indexCount == 0 && left.empty()) {
    showIndexError(m, "E r r o r", "No Indexes have been selected!");
    return;
  }
  std::vector<std::string> expressions(static_cast<std::size_t>(b.indexCount) + 1);
  for (int k = 1; k <= b.indexCount; ++k)
    expressions[static_cast<std::size_t>(k)] = indexExpression(m, k);
  const int choice = chooseRebuild(m, expressions, left);
  if (choice == 0) return;
  if (choice > b.indexCount + 1) {
    setPrimaryIndex(m, 0, "");
    rebuildLeftOut(state, left[static_cast<std::size_t>(choice - b.indexCount - 2)]);
    return;
  }
  // All of a list of one is still all: rebuilt as it is, without the equation screen.
  const bool all = choice == 1;
  const int first = all ? 1 : choice - 1;
  const int last = all ? b.indexCount : choice - 1;
  setPrimaryIndex(m, choice - 1, all ? "" : expressions[static_cast<std::size_t>(choice - 1)]);
  const IndexSlotFields before = slotFieldsOf(b, first);
  if (!all && !changeIndex(state, first, expressions[static_cast<std::size_t>(first)])) return;

  showRebuildScreen(m);
  // Each index is built anew in memory and written once, beside its file and renamed over
  // it: until then the old file and its marker stay. Leaving on an error screen drops the
  // indexes not yet written (their files stay as they were) and, for a changed index, its
  // new equation, which the list keeps only once its file holds it.
  int written = first - 1;
  const CleanupOnLeave onLeave(m, [&m, &b, &written, last, all, first, before] {
    for (int k = written + 1; k <= last; ++k) records::discardIndex(m, k - 1);
    if (!all && written < first) restoreSlotFields(b, first, before);
  });
  for (int k = first; k <= last; ++k) {
    closeListedIndex(m, k);
    if (startListedIndex(m, k, expressions[static_cast<std::size_t>(k)]) != kStatusOk) {
      openListedIndex(m, k);  // no new index could be begun: the file as it was
      continue;
    }
    showRebuildNames(m, all, first, last, k);
    if (fillIndex(m, k, [&](uint32_t n) { showRecordCount(m, 8, 19, n); })) {
      written = k;
    } else {
      openListedIndex(m, k);  // no key equation to fill it with: the file as it was
    }
  }
  saveIndexList(m);
}

}  // namespace q7
