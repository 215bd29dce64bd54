#include "indexes/create_index.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "indexes/index_build.h"
#include "indexes/index_directory.h"
#include "indexes/index_list.h"
#include "indexes/index_table.h"
#include "platform/files.h"
#include "records/record_ops.h"

namespace q7 {

namespace {

constexpr int kMaxName = 8;
constexpr int kNamesPerRow = 5;
constexpr int kNameColumns[kNamesPerRow] = {1, 16, 32, 47, 64};
constexpr int kFirstNameRow = 3;
constexpr int kLastNameRow = 22;
// Rows 3 to 22 are 20 rows of 5 names, so at most 100 names are read from the directory and drawn.
constexpr std::size_t kMaxListed = (kLastNameRow - kFirstNameRow + 1) * kNamesPerRow;
constexpr std::string_view kNamePrompt = "Enter filename for the index file : ";

void drawFileNames(Module& m, const std::vector<std::string>& names) {
  ScreenLayout screen{"I n d e x   F i l e s", {}, {}};
  if (names.empty()) screen.texts.push_back({kFirstNameRow, 1, "No Index Files !"});
  for (std::size_t i = 0; i < names.size(); ++i) {
    screen.texts.push_back({kFirstNameRow + static_cast<int>(i / kNamesPerRow),
                            kNameColumns[i % kNamesPerRow], names[i]});
  }
  drawScreen(m, screen);
}

// The name of the new index file, or nullopt when the answer is empty or Esc.
std::optional<std::string> askFileName(Module& m) {
  const std::vector<std::string> names = indexFileNames(m, kMaxListed);
  drawFileNames(m, names);
  for (;;) {
    clearMessageRow(m, 25);
    writeText(m, kNamePrompt);
    const FieldEdit edit = editField(m, "", kMaxName);
    const std::string name = upperCase(trimLeft(trimRight(edit.text)));
    if (edit.key == keys::kEsc || name.empty()) return std::nullopt;
    if (!validIndexName(name)) {
      beep(m);
      continue;
    }
    // Nor a name of the list whose file has gone (two slots would share one file), nor a file
    // beyond those the screen has room for.
    if (std::find(names.begin(), names.end(), name) != names.end() || isListed(m.block, name) ||
        fileExists(m.drives, m.block.dataDrive + m.block.dataPath + name + ".NDX")) {
      beep(m);
      showMessageAndWait(m, TextRole::normal,
                         "You may not create an index with any of the above names.");
      continue;
    }
    return name;
  }
}

enum class Mode { table, equation, none };

Mode chooseMode(Module& m) {
  HotLetterMenu menu;
  menu.screen.title = "I n d e x   C r e a t i o n";
  menu.column = 27;
  menu.entries = {
      {"Table Mode", 'T', "Create an Index by filling in a table"},
      {"Equation Mode", 'E', "Create an Index by entering an equation"},
  };
  switch (chooseFromMenu(m, menu)) {
    case 1: return Mode::table;
    case 2: return Mode::equation;
    default: return Mode::none;
  }
}

}  // namespace

bool validIndexName(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

void makeIndex(IndexState& state, const std::string& name, const AcceptedIndex& accepted) {
  Module& m = state.m;
  HandoverBlock& b = m.block;
  const int k = b.indexCount + 1;
  const auto at = static_cast<std::size_t>(k);
  clearIndexSlot(b, k);
  b.indexNames[at] = name;
  b.indexEquations[at] = accepted.compiled.code;
  b.indexKeyTypes[at] = static_cast<uint8_t>(accepted.trial.type);
  b.indexKeyLengths[at] = accepted.trial.length;
  b.indexFlags[at] = indexFlagsOf(accepted.settings.duplicates, accepted.settings.caseSensitive,
                                  accepted.trial.type);
  // The list takes the index once its file is written: should building or writing it fail
  // and the user leave, neither the list nor the reference file names it, and no file of it
  // is left.
  const std::string file = b.dataDrive + b.dataPath + name + ".NDX";
  const PendingIndex pending(m, k, [&m, k, file] {
    records::discardIndex(m, k - 1);
    deleteFile(m.drives, file);
  });
  if (startListedIndex(m, k, accepted.settings.equation) != kStatusOk) {
    clearIndexSlot(b, k);
    return;
  }
  clearScreen(m);
  showTitle(m, "B u i l d i n g    I n d e x");
  showRuleLine(m);
  useNormal(m);
  writeTextAt(m, 6, 1, "Records indexed:  ");
  if (!fillIndex(m, k, [&](uint32_t n) { showRecordCount(m, 6, 17, n); })) {
    records::discardIndex(m, k - 1);
    clearIndexSlot(b, k);
    return;
  }
  b.indexCount = k;
  forgetLeftOut(b, name);
  setPrimaryIndex(m, k, accepted.settings.equation);
  saveIndexList(m);
}

void createIndex(IndexState& state) {
  Module& m = state.m;
  // An index left out of the session is still one of the five the list names.
  if (indexesNamed(m.block) >= kMaxIndexes) {
    showIndexError(m, "E r r o r ", "You cannot create more than five indexes for each database");
    return;
  }
  const std::optional<std::string> name = askFileName(m);
  if (!name) return;
  for (;;) {
    const Mode mode = chooseMode(m);
    // Esc on the mode menu leaves the module for the main menu; nothing was made yet.
    if (mode == Mode::none) returnToMainMenu(m);
    IndexSettings settings;
    EquationItem start = EquationItem::equation;
    if (mode == Mode::table) {
      const std::optional<std::string> equation = indexTableScreen(state);
      if (!equation) continue;
      settings.equation = *equation;
      start = EquationItem::allow;
    }
    const std::optional<AcceptedIndex> accepted = indexEquationScreen(state, settings, start);
    if (!accepted) continue;
    makeIndex(state, *name, *accepted);
    return;
  }
}

}  // namespace q7
