/*
 * Lists the index files of the data directory and lets the user pick one from a paged screen.
 * indexFileNames collects names, while chooseFromIndexDirectory works on the names and page held
 * in the caller's IndexDirectory: it draws a page, waits for a key, then turns the page, returns a
 * name or draws again. The page stays in that structure, so a later call resumes where the user
 * left off.
 */
#include "indexes/index_directory.h"

#include <algorithm>

#include "frame/choice_list.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/pickers.h"
#include "frame/screen_layout.h"
#include "indexes/index_list.h"

namespace q7 {

namespace {

constexpr int kPerPage = 15;
constexpr int kFirstRow = 5;
constexpr int kNameColumn = 26;
constexpr int kMarkColumn = 24;
constexpr char kMark = 16;  // the arrow head pointing right
constexpr int kMaxName = 8;

int pageCount(const IndexDirectory& d) {
  // Rounds up, and counts an empty directory as one page: 31 names give (31 + 14) / 15 = 3, and 0
  // names give 0, raised to 1.
  return std::max(1, (static_cast<int>(d.names.size()) + kPerPage - 1) / kPerPage);
}

// The names of the page shown, from 0.
int drawPage(Module& m, const IndexDirectory& d) {
  ScreenLayout screen{"I n d e x   D i r e c t o r y",
                      {{3, kNameColumn, "Available Indexes"}},
                      {{"F10", "Continue  "}}};
  const int first = d.page * kPerPage;
  const int shown = std::clamp(static_cast<int>(d.names.size()) - first, 0, kPerPage);
  if (d.names.empty()) screen.texts.push_back({kFirstRow, kNameColumn, "No Indexes available  "});
  for (int i = 0; i < shown; ++i) {
    const std::string& name = d.names[static_cast<std::size_t>(first + i)];
    if (isListed(m.block, name))
      screen.texts.push_back({kFirstRow + i, kMarkColumn, std::string(1, kMark)});
    screen.texts.push_back({kFirstRow + i, kNameColumn, name});
  }
  if (d.names.size() > static_cast<std::size_t>(kPerPage)) {
    if (d.page > 0) screen.keys.push_back({"PgUp", "Prev Page  ", true});
    if (d.page + 1 < pageCount(d)) screen.keys.push_back({"PgDn", "Next Page  ", true});
  }
  drawScreen(m, screen);
  return shown;
}

// A name typed on row 24 from its first letter; empty after Esc.
std::string typedName(Module& m, char first) {
  clearMessageRow(m, 24);
  const FieldEdit edit = editField(m, std::string(1, first), kMaxName, 1);
  if (edit.key == keys::kEsc) return "";
  return upperCase(trimLeft(trimRight(edit.text)));
}

}  // namespace

std::vector<std::string> indexFileNames(Module& m, std::size_t limit) {
  std::vector<std::string> names;
  FileSearch search;
  const std::string pattern = m.block.dataDrive + m.block.dataPath + "*.NDX";
  for (FoundFile found = findFile(m, search, pattern, true);
       found.status == FoundFile::Status::found && names.size() < limit;
       found = findFile(m, search, pattern, false)) {
    names.push_back(found.name);
  }
  return names;
}

std::optional<std::string> chooseFromIndexDirectory(Module& m, IndexDirectory& d) {
  const KeyTable& t = m.block.keyTable;
  // The list of names may be shorter than when the page was last shown, so the page is brought
  // back into range before drawing.
  d.page = std::clamp(d.page, 0, pageCount(d) - 1);
  for (;;) {
    ChoiceList list;
    list.itemCount = drawPage(m, d);
    list.firstRow = kFirstRow;
    list.firstColumn = kNameColumn;
    list.barWidth = kMaxName;
    list.options =
        choice::kFunctionKeys | choice::kLetterEnds | choice::kNoHelp | choice::kBarWidth;
    const ChoiceResult chosen = chooseFromList(m, list);
    const Key key = chosen.lastKey;
    if (key == keys::kEsc || key == t.function[10]) return std::nullopt;
    if (key == t.pgUp) {
      d.page = std::max(d.page - 1, 0);
    } else if (key == t.pgDn) {
      d.page = std::min(d.page + 1, pageCount(d) - 1);
    } else if (chosen.chosenNumber > 0) {
      // chosenNumber counts from 1 within the page: the third name of page 1 is 1 * 15 + 3 - 1 =
      // 17, counted from 0.
      return d.names[static_cast<std::size_t>(d.page * kPerPage + chosen.chosenNumber - 1)];
    } else if (!chosen.chosenText.empty()) {
      const std::string name = typedName(m, chosen.chosenText[0]);
      if (name.empty()) continue;
      // The search covers the names of all pages, not just the one shown; an unknown name beeps
      // and the page is drawn again.
      if (std::find(d.names.begin(), d.names.end(), name) != d.names.end()) return name;
      beep(m);
    }
  }
}

}  // namespace q7
