#include "indexes/remove_index.h"

#include <string>
#include <vector>

#include "base/failure.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "indexes/index_list.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

constexpr std::string_view kLetters = "ABCDE";
constexpr int kLetterColumn = 15;
constexpr int kExpressionColumn = 20;
constexpr std::size_t kShownExpression = 45;

// The index chosen (1..indexCount, then the left-out indexes after them), or 0 after Esc.
// A left-out index shows why it was left out where the others show their key expression.
int chooseIndex(Module& m, std::string_view title, std::string_view verb,
                const std::vector<LeftOutIndex>& left) {
  const HandoverBlock& b = m.block;
  HotLetterMenu menu;
  menu.screen.title = std::string(title);
  menu.column = kLetterColumn;
  menu.detailColumn = kExpressionColumn;
  auto add = [&](const std::string& name, const std::string& detail) {
    const char letter = kLetters[menu.entries.size()];
    menu.entries.push_back(
        {std::string(1, letter) + "..", letter, std::string(verb) + " the index: " + name, detail});
  };
  for (int k = 1; k <= b.indexCount; ++k)
    add(b.indexNames[static_cast<std::size_t>(k)],
        indexExpression(m, k).substr(0, kShownExpression));
  for (const LeftOutIndex& l : left) add(l.name, damagedLabel(l));
  return chooseFromMenu(m, menu);
}

bool confirmErase(Module& m, const std::string& name) {
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeText(m, "Erase index          : " + name);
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
  const std::vector<LeftOutIndex> left = leftOutIndexes(m.block);
  if (m.block.indexCount == 0 && left.empty()) {
    showIndexError(m, title, "No indexes have been selected !");
    return;
  }
  const int index = chooseIndex(m, title, erase ? "Erase" : "De-Select", left);
  if (index == 0) return;
  const bool listed = index <= m.block.indexCount;
  const std::string name =
      listed ? m.block.indexNames[static_cast<std::size_t>(index)]
             : left[static_cast<std::size_t>(index - m.block.indexCount - 1)].name;
  if (erase && !confirmErase(m, name)) return;
  if (!listed) {
    // Never opened in this session: its file is deleted (erase) or kept, and the list no
    // longer names it.
    if (erase) deleteIndexFile(m, name);
    forgetLeftOut(m.block, name);
    saveIndexList(m);
    return;
  }
  closeListedIndex(m, index);
  if (erase) deleteIndexFile(m, name);
  closeGap(m, index);
}

}  // namespace q7
