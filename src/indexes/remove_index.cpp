#include "indexes/remove_index.h"

#include <string>

#include "base/failure.h"
#include "frame/screen_layout.h"
#include "frame/kit.h"
#include "indexes/index_list.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

constexpr std::string_view kLetters = "ABCDE";
constexpr int kLetterColumn = 15;
constexpr int kExpressionColumn = 20;
constexpr std::size_t kShownExpression = 45;

// The index chosen from the list (1..indexCount), or 0 after Esc.
int chooseIndex(Module& m, std::string_view title, std::string_view verb) {
  const HandoverBlock& b = m.block;
  HotLetterMenu menu;
  menu.screen.title = std::string(title);
  menu.column = kLetterColumn;
  menu.detailColumn = kExpressionColumn;
  for (int k = 1; k <= b.indexCount; ++k) {
    const char letter = kLetters[static_cast<std::size_t>(k - 1)];
    menu.entries.push_back({std::string(1, letter) + "..", letter,
                            std::string(verb) + " the index: " + b.indexNames[static_cast<std::size_t>(k)],
                            indexExpression(m, k).substr(0, kShownExpression)});
  }
  return chooseFromMenu(m, menu);
}

bool confirmErase(Module& m, int index) {
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeText(m, "Erase index          : " + m.block.indexNames[static_cast<std::size_t>(index)]);
  setPosition(m, 25, 1);
  writeText(m, "Are You Sure?  ");
  return askYesNo(m, 0) == 'Y';
}

// A file that is not there is no error; any other failure goes to the module's trap.
void deleteIndexFile(Module& m, const std::string& name) {
  const int error = deleteFile(m.drives, m.block.dataDrive + m.block.dataPath + name + ".NDX");
  if (error != 0 && error != dos::kFileNotFound && error != dos::kPathNotFound) raiseFailure(error);
}

}  // namespace

void removeIndex(IndexState& state, RemoveKind kind) {
  Module& m = state.m;
  const bool erase = kind == RemoveKind::erase;
  const std::string_view title = erase ? "E r a s e   I n d e x" : "D e - S e l e c t   I n d e x";
  if (m.block.indexCount == 0) {
    showIndexError(m, title, "No indexes have been selected !");
    return;
  }
  const int index = chooseIndex(m, title, erase ? "Erase" : "De-Select");
  if (index == 0) return;
  if (erase && !confirmErase(m, index)) return;
  const std::string name = m.block.indexNames[static_cast<std::size_t>(index)];
  closeListedIndex(m, index);
  if (erase) deleteIndexFile(m, name);
  closeGap(m, index);
}

}  // namespace q7
