/*
 * Runs the choice of a letter file as a loop: enter the directory, list its matching files, show
 * them and act on the answer. The list, or the message shown when there are no files, comes back
 * as an Answer; a chosen name or Esc ends the loop, while a wish for another extension or
 * directory edits the caller's LetterDirectory and starts again with a fresh listing. The
 * directory has to be entered before the listing, because the search pattern holds just the drive
 * and the extension.
 */
#include "letters/letter_selection.h"

#include <algorithm>
#include <vector>

#include "frame/choice_list.h"
#include "frame/editor.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/pickers.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

constexpr std::string_view kSelectionTitle = "F o r m   L e t t e r   F i l e   S e l e c t i o n";
constexpr std::string_view kListTitle = "F o r m   L e t t e r   F i l e s";
constexpr std::string_view kNoun = "Form Letter";
// The list takes rows 4 to 19. Sixteen rows in four columns make the 64 of kLetterFilesPerPage, so
// these numbers have to change together.
constexpr int kListRow = 4;
constexpr int kRowsPerColumn = 16;
constexpr int kColumnStep = 20;
// Eight characters, the dot and three of extension; it is both the width of the bar and the
// longest name that can be typed.
constexpr int kNameWidth = 12;

// The first two end the selection; the other two lead to a screen that changes the
// LetterDirectory, after which the files are listed anew.
enum class Outcome { chosen, escape, extension, drivePath };

// The name is filled in for a chosen file and stays empty for the other outcomes.
struct Answer {
  Outcome outcome = Outcome::escape;
  std::string name;
};

void showFileKeys(Module& m) {
  clearMessageRow(m, 25);
  drawKeyBar(m, {{"F2", "Change extension   "}, {"F4", "Change Drive/Path   "}});
}

// The letter directory as the current directory of its drive; false when it cannot be
// entered. An empty path leaves the drive as it is.
bool enterDirectory(Module& m, const LetterDirectory& dir) {
  if (dir.path.empty()) return true;
  std::string path = dir.path;
  // "\LETTERS\" is entered as "\LETTERS", but the root "\" keeps its backslash, since without it
  // no directory would be left to name. The copy is cut, so dir.path keeps its own form.
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  return changeDirectory(m.drives, dir.drive + path) == 0;
}

void showIllegalPlace(Module& m) {
  useNormal(m);
  // Rows 10 to 15 are blanked first, so that the message and the wait for Enter stand on empty
  // lines.
  for (int row = 10; row <= 15; ++row) {
    setPosition(m, row, 1);
    clearLine(m);
  }
  setPosition(m, 10, 1);
  writeError(m, "Illegal Drive/Path");
  useNormal(m);
  beep(m);
  setPosition(m, 12, 1);
  pressEnter(m);
}

// Names come back as "SALES.LTR", in the order the search finds them; an empty list means that the
// first search found nothing.
std::vector<std::string> listFiles(Module& m, const LetterDirectory& dir) {
  std::vector<std::string> names;
  FileSearch series;
  // The pattern, such as "C:*.LTR", has no path and so searches the current directory of the
  // drive, the one enterDirectory has just set.
  const std::string pattern = dir.drive + "*." + dir.extension;
  // The first call starts the search and the later ones carry it on through series. Files beyond
  // the 192nd are not listed.
  for (bool first = true; static_cast<int>(names.size()) < kMostLetterFiles; first = false) {
    const FoundFile f = findFile(m, series, pattern, first);
    if (f.status != FoundFile::Status::found) break;
    names.push_back(f.name + "." + f.extension);
  }
  return names;
}

// No files: the message and its keys.
Answer noFiles(Module& m, const LetterDirectory& dir) {
  setPosition(m, 8, 1);
  writeError(m, "No `" + dir.extension + "' files on drive " + dir.drive);
  useNormal(m);
  showFileKeys(m);
  const KeyTable& t = m.block.keyTable;
  // Keys without a role here are passed over, and the message stays on the screen.
  for (;;) {
    const Key key = readKey(m);
    if (matchesRole(key, t.function[2])) return {Outcome::extension, {}};
    if (matchesRole(key, t.function[4])) return {Outcome::drivePath, {}};
    if (key == keys::kEsc) return {Outcome::escape, {}};
    if (isAbortKey(m, key)) abortToMainMenu(m);
  }
}

// page counts from 0, and names must reach into it: with 70 names, page 1 starts at name 64 and
// shows 6.
void drawPage(Module& m, const std::vector<std::string>& names, int page, int pageCount) {
  ScreenLayout screen{std::string(kListTitle), {}, {}};
  const int first = page * kLetterFilesPerPage;
  const int count = std::min<int>(kLetterFilesPerPage, static_cast<int>(names.size()) - first);
  for (int i = 0; i < count; ++i) {
    // Names run down a column before the next one starts: item 17 goes to row 4 + 1 = 5 and column
    // 1 + 20 = 21.
    screen.texts.push_back({kListRow + i % kRowsPerColumn, 1 + kColumnStep * (i / kRowsPerColumn),
                            names[static_cast<std::size_t>(first + i)]});
  }
  drawScreen(m, screen);
  setPosition(m, 24, 1);
  // The page keys are shown under the same conditions as pickFromList obeys them, so a key on view
  // does turn the page.
  if (page > 0) {
    writePageKey(m, "PgUp");
    writeKeyText(m, "prev. page   ");
  }
  if (page + 1 < pageCount) {
    writePageKey(m, "PgDn");
    writeKeyText(m, "next page");
  }
  showFileKeys(m);
}

// A name typed from its first letter on: Enter or F10 take it (with the extension added
// when it has no "."), when it is in the list; another key gives up.
std::optional<std::string> typedName(Module& m, const LetterDirectory& dir,
                                     const std::vector<std::string>& names, char letter) {
  clearMessageRows(m);
  std::string text(1, letter);
  int position = 1;
  for (;;) {
    setPosition(m, 24, 1);
    const FieldEdit edit = editField(m, text, kNameWidth, position);
    if (edit.key != keys::kEnter && !matchesRole(edit.key, m.block.keyTable.function[10])) {
      clearMessageRows(m);
      return std::nullopt;
    }
    // The typed text is brought to the form of the list before the comparison: "sales" becomes
    // "SALES" and then "SALES.LTR". A name typed with a dot keeps its own extension.
    std::string name = upperCase(trimRight(edit.text));
    if (name.find('.') == std::string::npos) name += "." + dir.extension;
    // The whole list is searched, so a file on another page can be typed too.
    if (std::find(names.begin(), names.end(), name) != names.end()) return name;
    // After a miss the text and the cursor position are kept, so the user corrects the name rather
    // than typing it again.
    beep(m);
    text = edit.text;
    position = edit.position;
  }
}

// names must not be empty, since the bar's position is used as an index into it; chooseLetterFile
// sends an empty list to noFiles instead.
Answer pickFromList(Module& m, const LetterDirectory& dir, const std::vector<std::string>& names) {
  const KeyTable& t = m.block.keyTable;
  // Rounded up: 64 names give (64 + 63) / 64 = 1 page, 65 give 2.
  const int pageCount =
      (static_cast<int>(names.size()) + kLetterFilesPerPage - 1) / kLetterFilesPerPage;
  int page = 0;
  int current = 0;
  for (;;) {
    drawPage(m, names, page, pageCount);
    ChoiceList list;
    list.itemCount = std::min<int>(kLetterFilesPerPage,
                                   static_cast<int>(names.size()) - page * kLetterFilesPerPage);
    list.firstRow = kListRow;
    list.firstColumn = 1;
    list.rowsPerColumn = kRowsPerColumn;
    list.columnStep = kColumnStep;
    list.barWidth = kNameWidth;
    list.current = current;
    list.options = choice::kFunctionKeys | choice::kColumns | choice::kNoHelp |
                   choice::kLetterEnds | choice::kBarWidth | choice::kStartEntry;
    const ChoiceResult r = chooseFromList(m, list);
    // Kept for the next turn, so the bar comes back to the same name when the list is drawn again,
    // for instance after typing was given up.
    current = list.current;
    // The bar's position counts within the page: item 3 of page 1 is name 64 + 3 = 67.
    const std::size_t under = static_cast<std::size_t>(page * kLetterFilesPerPage + list.current);
    if (r.chosenNumber > 0 || matchesRole(r.lastKey, t.function[10]))
      return {Outcome::chosen, names[under]};
    if (r.lastKey == keys::kEsc) return {Outcome::escape, {}};
    if (matchesRole(r.lastKey, t.function[2])) return {Outcome::extension, {}};
    if (matchesRole(r.lastKey, t.function[4])) return {Outcome::drivePath, {}};
    if (matchesRole(r.lastKey, t.pgUp) && page > 0) {
      --page;
      // The bar goes back to the top on a page turn, as the last page may be shorter: position 40
      // would lie beyond the 6 names of a second page out of 70.
      current = 0;
    } else if (matchesRole(r.lastKey, t.pgDn) && page + 1 < pageCount) {
      ++page;
      current = 0;
    } else if (r.lastKey.ch() >= 'A' && r.lastKey.ch() <= 'Z' && !r.lastKey.isExtended()) {
      // The letter that ended the list becomes the first one of the typed name. When typing is
      // given up there is no name, and the loop draws this page again.
      if (std::optional<std::string> name =
              typedName(m, dir, names, static_cast<char>(r.lastKey.ch())))
        return {Outcome::chosen, *name};
    }
  }
}

void editExtension(Module& m, LetterDirectory& dir) {
  const std::string label = "File extension : ";
  drawScreen(m,
             {"F o r m   L e t t e r   E x t e n s i o n", {{6, 1, label}}, {{"F10", "Continue"}}});
  showHelp(m, "Enter file extension of " + std::string(kNoun) + " file(s)");
  std::string text = dir.extension;
  // Esc leaves dir.extension as it was and F10 stores the new one; after another key that ends the
  // field, editing goes on with the text typed so far.
  for (;;) {
    setPosition(m, 6, 1 + static_cast<int>(label.size()));
    const FieldEdit edit = editField(m, text, 3);
    text = edit.text;
    if (edit.key == keys::kEsc) return;
    if (matchesRole(edit.key, m.block.keyTable.function[10])) {
      dir.extension = upperCase(trimRight(text));
      return;
    }
  }
}

// The drive and path screen; its values become the letter directory however it is left (Esc
// leaves them as edited, unchecked: the next attempt to enter the directory checks them).
void changeDrivePath(Module& m, LetterDirectory& dir) {
  DrivePathRequest request;
  request.drive = dir.drive;
  request.path = dir.path;
  request.driveHelp = "Enter drive of " + std::string(kNoun) + " file(s)";
  request.pathHelp = "Enter path of " + std::string(kNoun) + " file(s)";
  const DrivePathChoice choice = chooseDriveAndPath(m, request);
  dir.drive = choice.drive;
  dir.path = choice.path;
}

}  // namespace

std::optional<std::string> chooseLetterFile(Module& m, LetterDirectory& dir) {
  for (;;) {
    drawScreen(m, {std::string(kSelectionTitle), {}, {}});
    // Checked on each turn, so a drive or path just edited is tried before its files are listed,
    // and a bad one leads back to the drive and path screen.
    if (!enterDirectory(m, dir)) {
      showIllegalPlace(m);
      changeDrivePath(m, dir);
      continue;
    }
    const std::vector<std::string> names = listFiles(m, dir);
    const Answer answer = names.empty() ? noFiles(m, dir) : pickFromList(m, dir, names);
    switch (answer.outcome) {
      case Outcome::chosen: return answer.name;
      case Outcome::escape: return std::nullopt;
      case Outcome::extension: editExtension(m, dir); break;
      case Outcome::drivePath: changeDrivePath(m, dir); break;
    }
  }
}

}  // namespace q7
