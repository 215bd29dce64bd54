/*
 * Finds files and lets the user settle where data lives. One part walks a directory search a file
 * at a time and builds on it a paged list of files whose extension ends in a letter, from which
 * one is picked. The other edits a drive and a path, and gives them back on F10 only after a test
 * file could be tried there. Both screens are loops around a shared input routine, with the key
 * that ended the input deciding the next step, and a refused entry brings the screen up again.
 * They rely on the module's current directory, which is switched to the data or program directory
 * around searches and checks.
 */
#include "frame/pickers.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/failure.h"
#include "frame/choice_list.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

// Goes through upperKey, so only a to z change. The cast to uint8_t keeps characters from 80h up
// from turning negative on the way.
char capital(char c) {
  return static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(c))).ch());
}

}  // namespace

// The caller keeps one FileSearch for the whole series and passes first only on the opening call;
// later calls go on from where the search stands and ignore pattern. Directories are passed over,
// so one call may consume several entries.
FoundFile findFile(Module& m, FileSearch& series, std::string_view pattern, bool first) {
  // The platform's search never asks the user about a missing disk: it marks the search
  // unreadable, which is reported here instead.
  if (first) series.search = startSearch(m.drives, pattern);
  FoundFile found;
  if (series.search.unreadable) {
    found.status = FoundFile::Status::unreadable;
    return found;
  }
  while (std::optional<DirEntry> entry = nextMatch(series.search)) {
    if (entry->isDirectory) continue;
    found.status = FoundFile::Status::found;
    found.drive = entry->drive;
    found.name = entry->name;
    found.extension = entry->extension;
    return found;
  }
  // nextMatch gives nothing both at the end of the matches and when the disk fails midway; the
  // flag tells the two apart.
  if (series.search.unreadable) found.status = FoundFile::Status::unreadable;
  return found;
}

// Gives the form the rest of the code builds on: capitals, with a backslash at both ends, so that
// a file name can be appended directly. " data" becomes "\DATA\"; blank text and "\" both give
// "\".
std::string normalisePath(std::string_view text) {
  std::string path = upperCase(trimLeft(trimRight(text)));
  if (path.empty()) return "\\";
  if (path.front() != '\\') path.insert(path.begin(), '\\');
  if (path.back() != '\\') path += '\\';
  return path;
}

// ---- The letter-keyed picker ----

namespace {

constexpr int kFilesPerPage = 15;
constexpr int kListRow = 4;
constexpr int kLetterColumn = 10;
constexpr int kLineColumn = 20;

// The two members run in parallel: lines[i] belongs to the file of letters[i], and page arithmetic
// uses one index for both.
struct LetteredFiles {
  std::string letters;             // in the order found
  std::vector<std::string> lines;  // first line of each file
};

std::string letteredName(const LetterFilePicker& p, char letter) {
  return p.prefix + "." + p.extension + letter;
}

// The letters of the existing files, searched in the data directory. An unreadable disk
// ends the search with what was found so far.
LetteredFiles findLetteredFiles(Module& m, const LetterFilePicker& p) {
  LetteredFiles files;
  useDataDirectory(m);
  FileSearch series;
  // The pattern holds a drive but no directory, so the search depends on useDataDirectory having
  // been called just before.
  const std::string pattern = m.block.dataDrive + p.prefix + "." + p.extension + "?";
  // Two limits hold: 27 matches looked at and 26 letters kept. The second keeps the list within
  // two pages of 15, on which drawKeyBar relies.
  for (int i = 0; i < 27 && files.letters.size() < 26; ++i) {
    FoundFile f = findFile(m, series, pattern, i == 0);
    if (f.status != FoundFile::Status::found) break;
    // A match whose extension is not three characters long has no letter; the blank put in its
    // place fails the range test below.
    const char letter = f.extension.size() == 3 ? capital(f.extension[2]) : ' ';
    if (letter >= 'A' && letter <= 'Z' && files.letters.find(letter) == std::string::npos)
      files.letters += letter;
  }
  useProgramDirectory(m);
  for (char letter : files.letters) {
    std::string line;
    TextReader reader;
    const std::string path = m.block.dataDrive + m.block.dataPath + letteredName(p, letter);
    // A file that does not open still gets its entry, with an empty line, so that lines stays in
    // step with letters.
    if (openTextFile(m.drives, path, reader) == 0) readLine(reader, line);
    // Cuts the text to the cells from column 20 to the last column; a longer line would run on
    // into the next row of the list.
    files.lines.push_back(line.substr(0, kScreenColumns - kLineColumn + 1));
  }
  return files;
}

void drawKeyBar(Module& m, const LetterFilePicker& p, const LetteredFiles& files, int page) {
  useNormal(m);
  setPosition(m, 25, 1);
  clearLine(m);
  setPosition(m, 25, 1);
  if (p.offerDefault) {
    writeKeyCap(m, "F9");
    writeKeyText(m, "Select Default Form  ");
  }
  if (files.letters.size() > kFilesPerPage) {
    // With at most 26 files there are never more than two pages, so just one of the two keys leads
    // anywhere.
    writePageKey(m, page == 0 ? "PgDn" : "PgUp");
    writeKeyText(m, "More  ");
  }
}

void drawPage(Module& m, const LetteredFiles& files, int page) {
  useNormal(m);
  // All 15 rows are blanked first because the second page holds at most 11 files and would leave
  // rows of the first one standing.
  for (int row = kListRow; row < kListRow + kFilesPerPage; ++row) {
    setPosition(m, row, 1);
    clearLine(m);
  }
  const int first = page * kFilesPerPage;
  const int count = std::min<int>(kFilesPerPage, static_cast<int>(files.letters.size()) - first);
  for (int i = 0; i < count; ++i) {
    setPosition(m, kListRow + i, kLetterColumn);
    writeKeyText(m, std::string(1, files.letters[first + i]) + "..   ");
    setPosition(m, kListRow + i, kLineColumn);
    useNormal(m);
    writeText(m, files.lines[first + i]);
  }
}

// The letter must be one of files.letters. The place counts from 1 through the whole list, not
// within the page.
LetterFileChoice chosen(const LetteredFiles& files, char letter) {
  LetterFileChoice choice;
  choice.status = LetterFileChoice::kChosen;
  choice.letter = letter;
  choice.place = static_cast<int>(files.letters.find(letter)) + 1;
  return choice;
}

}  // namespace

LetterFileChoice pickLetterFile(Module& m, const LetterFilePicker& p) {
  const LetteredFiles files = findLetteredFiles(m, p);
  LetterFileChoice none;
  if (files.letters.empty()) return none;  // the caller shows its own message

  const KeyTable& t = m.block.keyTable;
  const int fileCount = static_cast<int>(files.letters.size());
  // Pages count from 0: 15 files give last page 0, 16 give 1.
  const int lastPage = (fileCount - 1) / kFilesPerPage;
  clearScreen(m);
  showTitle(m, p.title);
  showRuleLine(m);
  showHelp(m, "Press the letter of the " + p.noun + " to select");
  const std::size_t preselected = files.letters.find(capital(p.preselect));
  int page = 0;
  int start = 0;
  // The preselected file sets both the page and the bar: the eighteenth file has index 17, which
  // is page 1, entry 2.
  if (p.preselect != ' ' && preselected != std::string::npos) {
    page = static_cast<int>(preselected) / kFilesPerPage;
    start = static_cast<int>(preselected) % kFilesPerPage;
  }
  for (;;) {
    drawKeyBar(m, p, files, page);
    drawPage(m, files, page);
    ChoiceList list;
    list.current = start;
    start = 0;  // a new page starts on its first file
    list.itemCount = std::min(kFilesPerPage, fileCount - page * kFilesPerPage);
    list.firstRow = kListRow;
    list.rowStep = 1;
    list.firstColumn = kLetterColumn;
    list.promptRow = 21;
    list.promptColumn = 20;
    list.promptText = p.verb + " " + p.noun + "  [A-Z]  ";
    list.options = choice::kFunctionKeys | choice::kPromptPlace | choice::kPromptText |
                   choice::kLettered | choice::kNoHelp | choice::kStartEntry;
    ChoiceResult r = chooseFromList(m, list);
    if (r.lastKey == keys::kEsc) {
      none.status = LetterFileChoice::kEscape;
      return none;
    }
    if (p.offerDefault && matchesRole(r.lastKey, t.function[9])) {
      none.status = LetterFileChoice::kDefault;
      return none;
    }
    if (matchesRole(r.lastKey, t.pgUp)) {
      // The page is held within range, so a page key with nowhere to go just draws the same page
      // again, with the bar back on its first file.
      page = std::max(page - 1, 0);
      continue;
    }
    if (matchesRole(r.lastKey, t.pgDn)) {
      page = std::min(page + 1, lastPage);
      continue;
    }
    // chosenNumber counts from 1 on the shown page: number 3 on page 1 is index 15 + 3 - 1 = 17.
    if (r.chosenNumber > 0)
      return chosen(files, files.letters[page * kFilesPerPage + r.chosenNumber - 1]);
    // Looked up among all the files found, so a letter from the page not shown is accepted as
    // well.
    if (r.chosenText.size() == 1 && files.letters.find(r.chosenText[0]) != std::string::npos)
      return chosen(files, r.chosenText[0]);
    beep(m);
  }
}

// ---- The drive and path selection screen ----

namespace {

constexpr int kDriveRow = 6;
constexpr int kPathRow = 8;
constexpr int kValueColumn = 10;
constexpr int kLabelWidth = 7;
constexpr int kPathLength = 64;

struct Place {
  char letter = 'C';
  std::string path;
};

// A blank drive gives ' ', which lies outside A to Z and is therefore refused by
// currentDirectoryOf and checkPlace.
char driveLetter(std::string_view drive) {
  std::string text = trimLeft(trimRight(drive));
  return text.empty() ? ' ' : capital(text[0]);
}

// The braces matter: with parentheses, 'C' would be taken as a length and give 67 colons.
std::string driveText(char letter) { return std::string{letter, ':'}; }

// The added blanks overwrite what a longer earlier value left on the screen. Text already wider
// than width is not cut.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void drawDriveScreen(Module& m, const Place& place) {
  drawScreen(m, {"D r i v e   S e l e c t i o n",
                 {{kDriveRow, 1, "Drive  : "},
                  {kDriveRow, 10, std::string(1, place.letter), TextRole::keyText},
                  {kPathRow, 1, "Path   : "},
                  {kPathRow, 10, place.path, TextRole::keyText}},
                 {{"F10", "Continue"}}});
}

// Recolours the seven cells before the colon without rewriting them, and leaves the kit in the
// normal pair.
void markLabel(Module& m, int row, bool current) {
  setPosition(m, row, 1);
  if (current)
    useHighlight(m);
  else
    useNormal(m);
  setAttributes(m, kLabelWidth);
  useNormal(m);
}

void showValueAt(Module& m, int row, const std::string& text) {
  setPosition(m, row, kValueColumn);
  writeValue(m, text);
  useNormal(m);
}

// The current directory of a drive, or nullopt when the drive cannot be read.
std::optional<std::string> currentDirectoryOf(Module& m, char letter) {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  int error = 0;
  return currentDirectory(m.drives, letter, error);
}

// The failures that still leave a usable place: the test file could not be found again,
// the disk is write-protected or full, or its directory is full.
bool passesCheck(int code) {
  return code == 0 || code == dos::kFileNotFound || code == dos::kWriteProtected ||
         code == dos::kDiskFull || code == dos::kTooManyFiles;
}

// Creates and deletes the test file. A read-only directory refuses it as write-protected.
int writeTestFile(Module& m, const std::string& dosPath) {
  DosFile file;
  int code = openFile(m.drives, dosPath, OpenMode::create, file);
  if (code != 0) return code;
  closeFile(file);
  return deleteFile(m.drives, dosPath);
}

// The check after F10: the directory must exist on the drive and take a test file.
int checkPlace(Module& m, Place& place) {
  const std::string drive = driveText(place.letter);
  try {
    place.path = normalisePath(place.path);
    // The directory change gets the path without its closing backslash, "\DATA" for "\DATA\",
    // except for the root, which is nothing but that backslash.
    const std::string dir =
        place.path.size() > 1 ? place.path.substr(0, place.path.size() - 1) : place.path;
    const int code = place.letter >= 'A' && place.letter <= 'Z'
                         ? changeDirectory(m.drives, drive + dir)
                         : dos::kDiskNotReady;
    // Comes before the code is looked at, so that the program directory is current again whether
    // or not the change succeeded.
    useProgramDirectory(m);
    if (code != 0) return code;
    return writeTestFile(m, drive + place.path + "Q7.TST");
  } catch (const Failure& failure) {
    return failure.code;
  }
}

enum class FieldOutcome { stay, previous, next, escape, accept, restart };

// Any key without a role here gives stay, which makes the caller edit the same field again.
FieldOutcome outcomeOf(const Module& m, Key key) {
  const KeyTable& t = m.block.keyTable;
  if (key == keys::kEsc) return FieldOutcome::escape;
  if (matchesRole(key, t.function[10])) return FieldOutcome::accept;
  if (matchesRole(key, t.up)) return FieldOutcome::previous;
  if (matchesRole(key, t.down) || key == keys::kEnter) return FieldOutcome::next;
  return FieldOutcome::stay;
}

FieldOutcome editDrive(Module& m, const DrivePathRequest& r, Place& place, const Place& start) {
  for (;;) {
    markLabel(m, kDriveRow, true);
    showHelp(m, r.driveHelp);
    setPosition(m, kDriveRow, kValueColumn);
    FieldEdit edit = editField(m, std::string(1, place.letter), 1);
    markLabel(m, kDriveRow, false);
    const char letter = edit.text.empty() ? '\0' : capital(edit.text[0]);
    // Turns away an empty field, blanks and digits. Characters beyond 'Z' get past this test and
    // end in the drive error below.
    if (letter < 'A') {
      beep(m);
      continue;
    }
    showValueAt(m, kDriveRow, std::string(1, letter));
    // Only a changed letter replaces the path, by the new drive's current directory; with the same
    // letter, a path typed earlier survives. The place is altered only once that directory has
    // been read.
    if (letter != place.letter) {
      std::optional<std::string> dir = currentDirectoryOf(m, letter);
      if (!dir) {
        clearMessageRow(m, 24);
        writeError(m, "Drive Error  ");
        beep(m);
        useNormal(m);
        pressEnter(m);
        place = start;
        // Restart makes the caller draw the whole screen again, which shows the starting place and
        // removes the message.
        return FieldOutcome::restart;
      }
      place.letter = letter;
      place.path = normalisePath(*dir);
      showValueAt(m, kPathRow, padded(place.path, kPathLength));
    }
    return outcomeOf(m, edit.key);
  }
}

FieldOutcome editPath(Module& m, const DrivePathRequest& r, Place& place) {
  markLabel(m, kPathRow, true);
  showHelp(m, r.pathHelp);
  setPosition(m, kPathRow, kValueColumn);
  FieldEdit edit = editField(m, place.path, kPathLength);
  markLabel(m, kPathRow, false);
  // An emptied field stays empty on the screen; checkPlace later turns it into the root.
  place.path = edit.text.empty() ? std::string() : normalisePath(edit.text);
  showValueAt(m, kPathRow, padded(place.path, kPathLength));
  return outcomeOf(m, edit.key);
}

void askForDisk(Module& m, char letter) {
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeKeyText(m, "Insert new disk in drive : " + std::string(1, letter));
  useNormal(m);
  setPosition(m, 25, 1);
  pressEnter(m);
}

void showPlaceError(Module& m, const Place& place) {
  beep(m);
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeWarning(m, "Error reading drive/path: ");
  writeKeyText(m, driveText(place.letter) + place.path);
  useNormal(m);
  setPosition(m, 25, 1);
  pressEnter(m);
}

}  // namespace

// Leaves only by Esc, with the place as edited so far and unchecked, or by F10 with a place that
// passed the check.
DrivePathChoice chooseDriveAndPath(Module& m, const DrivePathRequest& r) {
  useDataDirectory(m);
  Place start;
  start.letter = driveLetter(r.drive.empty() ? m.block.dataDrive : r.drive);
  start.path = trimLeft(trimRight(r.path.empty() ? m.block.dataPath : r.path));
  Place place = start;
  for (;;) {
    drawDriveScreen(m, place);
    int field = 0;
    FieldOutcome outcome = FieldOutcome::stay;
    while (outcome != FieldOutcome::restart) {
      outcome = field == 0 ? editDrive(m, r, place, start) : editPath(m, r, place);
      // With two fields, up and down both come to the same switch: 0 to 1 and 1 to 0.
      if (outcome == FieldOutcome::previous || outcome == FieldOutcome::next) field = 1 - field;
      if (outcome == FieldOutcome::escape) return {driveText(place.letter), place.path, keys::kEsc};
      if (outcome != FieldOutcome::accept) continue;
      // The disk is asked for before the check, since the check already writes to that drive.
      if (m.block.diskChangePrompts != 1 &&
          driveText(place.letter) == upperCase(trimRight(m.block.programDrive)))
        askForDisk(m, place.letter);
      if (passesCheck(checkPlace(m, place)))
        return {driveText(place.letter), place.path, m.block.keyTable.function[10]};
      showPlaceError(m, place);
      // A refused place is dropped entirely, and editing begins again from the values the screen
      // opened with.
      place = start;
      outcome = FieldOutcome::restart;
    }
  }
}

}  // namespace q7
