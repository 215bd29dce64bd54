#include "output/destination.h"

#include <optional>

#include "base/failure.h"
#include "frame/choice_list.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/pickers.h"
#include "output/channel_io.h"
#include "output/code_list.h"
#include "output/device_error.h"
#include "output/end_of_session.h"
#include "output/own_files.h"
#include "output/page_output.h"
#include "output/pending_output.h"
#include "output/printer_setup.h"
#include "platform/dos_error.h"

namespace q7 {

namespace {

constexpr std::string_view kScreenDevice = "screen";

// ---- The Print Destination menu ----

enum class MenuChoice { escape, screen, printer, file };

MenuChoice destinationMenu(Module& m, std::string_view titlePrefix) {
  clearScreen(m);
  showTitle(m, std::string(titlePrefix) + "  P r i n t   D e s t i n a t i o n");
  showRuleLine(m);
  constexpr std::string_view kItems[] = {"Screen", "Printer", "File"};
  for (int i = 0; i < 3; ++i) {
    setPosition(m, 6 + 2 * i, 27);
    writeHotText(m, kItems[i]);
  }
  ChoiceList list;
  list.itemCount = 3;
  list.firstRow = 6;
  list.rowStep = 2;
  list.firstColumn = 27;
  list.barWidth = 7;
  list.hotLetters = "SPF";
  list.itemHelp = {"Output to the screen", "Output to the printer",
                   "Output to a file, using currently selected printer control codes"};
  list.options = choice::kHotLetters | choice::kBarWidth;
  switch (chooseFromList(m, list).chosenNumber) {
    case 1: return MenuChoice::screen;
    case 2: return MenuChoice::printer;
    case 3: return MenuChoice::file;
    default: return MenuChoice::escape;
  }
}

void cancel(OutputChannel& out) {
  out.destination = Destination::cancelled;
  out.outputKind = OutputKind::none;
}

// ---- The Output Drive / Filename screen ----

constexpr int kValueColumn = 31;
constexpr int kPromptWidth = 30;
constexpr int kPathWidth = 50;
constexpr int kNameWidth = 12;

struct FileField {
  int row;
  const char* prompt;
  const char* help;
  int width;
};

constexpr FileField kFileFields[] = {
    {6, "Enter drive for output file : ", "Enter the Output drive", 1},
    {8, "Enter path for output file  : ", "Enter the Output sub-directory", kPathWidth},
    {10, "Enter output filename       : ", "Enter the Output filename", kNameWidth},
};

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string fieldValue(const OutputChannel& out, int field) {
  switch (field) {
    case 0: return out.outputDrive.substr(0, 1);
    case 1: return out.outputPath.substr(0, kPathWidth);
    default: return out.outputFileName.substr(0, kNameWidth);
  }
}

void showFieldValue(Module& m, const OutputChannel& out, int field) {
  setPosition(m, kFileFields[field].row, kValueColumn);
  writeValue(m, padded(fieldValue(out, field), kFileFields[field].width));
  useNormal(m);
}

void drawFileScreen(Module& m, const OutputChannel& out) {
  clearScreen(m);
  showTitle(m, "O u t p u t   D r i v e  /  F i l e n a m e");
  showRuleLine(m);
  for (int field = 0; field < 3; ++field) {
    writeTextAt(m, kFileFields[field].row, 1, kFileFields[field].prompt);
    showFieldValue(m, out, field);
  }
  setPosition(m, 25, 1);
  showKey(m, "F10", "Continue");
  useNormal(m);
}

char capital(char c) {
  return static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(c))).ch());
}

std::optional<std::string> currentDirectoryOf(Module& m, char letter) {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  int error = 0;
  return currentDirectory(m.drives, letter, error);
}

void showDriveError(Module& m) {
  useNormal(m);
  setPosition(m, 24, 1);
  clearLine(m);
  setPosition(m, 24, 1);
  writeError(m, "Drive Error  ");
  useNormal(m);
  setPosition(m, 25, 1);
  clearLine(m);
  setPosition(m, 25, 1);
  pressEnter(m);
  clearMessageRows(m);
}

// Edits one field; false when the field must be edited again (a refused drive).
bool editFileField(Module& m, OutputChannel& out, int field, Key& key) {
  const FileField& f = kFileFields[field];
  markPrompt(m, f.row, kPromptWidth, true);
  showHelp(m, f.help);
  setPosition(m, f.row, kValueColumn);
  const FieldEdit edit = editField(m, fieldValue(out, field), f.width);
  markPrompt(m, f.row, kPromptWidth, false);
  key = edit.key;
  if (field == 0) {
    const char letter = edit.text.empty() ? '\0' : capital(edit.text[0]);
    if (letter < 'A') {
      beep(m);
      return false;
    }
    if (letter != capital(out.outputDrive.empty() ? ' ' : out.outputDrive[0])) {
      const std::optional<std::string> dir = currentDirectoryOf(m, letter);
      if (!dir) {
        showDriveError(m);
        showFieldValue(m, out, 0);
        return false;
      }
      out.outputPath = normalisePath(*dir);
      showFieldValue(m, out, 1);
    }
    out.outputDrive = std::string{letter, ':'};
  } else if (field == 1) {
    out.outputPath = normalisePath(edit.text);
  } else {
    out.outputFileName = listingFileName(edit.text, out.outputFileName);
  }
  showFieldValue(m, out, field);
  return true;
}

void showNotice(Module& m, std::string_view line) {
  clearScreen(m);
  showTitle(m, "N o t i c e");
  writeTextAt(m, 6, 1, line);
  setPosition(m, 8, 1);
  pressEnter(m);
}

std::string driveLetterOf(std::string_view drive) {
  return drive.empty() ? std::string() : std::string(1, capital(drive[0]));
}

// The listing file's full name; the drive always with its colon.
std::string listingPath(const OutputChannel& out) {
  return driveLetterOf(out.outputDrive) + ":" + out.outputPath + out.outputFileName;
}

// True when the file may be written: it does not exist, or the user allows it to be
// replaced. A directory that does not exist, or a drive that does not answer, lets the file
// be opened and fail there, which offers the destination menu again.
bool mayWriteListing(Module& m, const OutputChannel& out) {
  DosFile file;
  const int error = openFile(m.drives, out.deviceName, OpenMode::read, file);
  if (error == dos::kFileNotFound || error == dos::kPathNotFound ||
      error == dos::kDiskNotReady)
    return true;
  if (error != dos::kOk) raiseFailure(error);
  closeFile(file);
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeKeyText(m, "Overwrite existing file? ");
  return askYesNo(m, 'N') == 'Y';
}

// A listing file that would replace one of the session's own files is refused, whatever
// the user would answer to replacing it: true when the name may be used.
bool mayUseListingName(Module& m, const OutputChannel& out, std::string_view printedFile) {
  const std::string role = ownFileRole(m, out.deviceName, printedFile);
  if (role.empty()) return true;
  std::string name = out.outputFileName;
  for (char& c : name) c = capital(c);
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeError(m, std::string_view(name + " is " + role + ": choose another name").substr(0, 79));
  useNormal(m);
  setPosition(m, 25, 1);
  beep(m);
  pressEnter(m);
  clearMessageRows(m);
  return false;
}

constexpr int kNameField = 2;

// The file screen: true after F10 and the checks, false after Esc.
bool fileScreen(Module& m, OutputChannel& out, std::string_view printedFile) {
  int field = 0;
  for (;;) {
    drawFileScreen(m, out);
    bool accepted = false;
    while (!accepted) {
      Key key;
      if (!editFileField(m, out, field, key)) continue;
      const KeyTable& t = m.block.keyTable;
      if (key == keys::kEsc) return false;
      if (matchesRole(key, t.function[10])) {
        accepted = true;
      } else if (matchesRole(key, t.up)) {
        field = (field + 2) % 3;
      } else if (matchesRole(key, t.down) || key == keys::kEnter) {
        field = (field + 1) % 3;
      }
    }
    out.deviceName = listingPath(out);
    if (m.block.diskChangePrompts == 0 &&
        driveLetterOf(out.outputDrive) == driveLetterOf(m.block.programDrive))
      showNotice(m, "Make sure the FILE Disk is in drive " + m.block.programDrive);
    // A refused name is edited again; after a refused overwrite the screen starts over.
    field = 0;
    if (!mayUseListingName(m, out, printedFile)) {
      field = kNameField;
      continue;
    }
    if (mayWriteListing(m, out)) return true;
  }
}

}  // namespace

std::string listingFileName(std::string_view typed, std::string_view previous) {
  if (typed.empty()) return std::string(previous);
  std::string name(typed);
  if (name.find('.') == std::string::npos && name.size() < 9) name += ".LST";
  return name;
}

Destination chooseDestination(Module& m, OutputChannel& out, std::string_view titlePrefix,
                              std::string_view printedFile) {
  out.outputDrive = m.block.dataDrive.substr(0, 1);
  out.outputPath = m.block.dataPath;
  out.outputFileName = "Q7.LST";
  PrinterDriver& driver = m.block.printer;
  for (;;) {
    switch (destinationMenu(m, titlePrefix)) {
      case MenuChoice::escape:
        cancel(out);
        return out.destination;
      case MenuChoice::screen:
        driver.pageLength = 66;
        driver.defaultLeftMargin = 0;
        out.destination = Destination::screen;
        out.deviceName = kScreenDevice;
        out.outputKind = OutputKind::device;
        return out.destination;
      case MenuChoice::printer:
        driver.ejectType = 1;
        driver.pageLength = 60;
        driver.defaultLeftMargin = 0;
        readPrinterDriver(m);
        out.destination = Destination::printer;
        out.deviceName = driver.deviceName;
        out.outputKind = OutputKind::device;
        if (showPrinterSetup(m, out)) return out.destination;
        cancel(out);
        break;
      case MenuChoice::file:
        out.destination = Destination::file;
        out.outputKind = OutputKind::file;
        if (fileScreen(m, out, printedFile)) return out.destination;
        cancel(out);
        break;
    }
  }
}

bool openOutput(Module& m, OutputChannel& out) {
  if (out.open) closeChannelDevice(out);
  if (openChannelDevice(m, out) != dos::kOk) {
    closeChannelDevice(out);
    cancel(out);
    return false;
  }
  const PrinterDriver& driver = m.block.printer;
  if (driver.ejectType == 2) waitForSheet(m, out);
  sendCodes(m, out, driver.initCodes);
  if (out.compressedPrint) sendCodes(m, out, driver.compressedOnCodes);
  // The device has its start-up codes before the run's set-up screens wait for keys.
  flushOutput(m, out);
  out.pageNumber = 1;
  out.lineNumber = 1;
  return true;
}

void closeOutput(Module& m, OutputChannel& out) {
  if (out.outputKind == OutputKind::none || !out.open) {
    if (out.open) closeChannelDevice(out);
    out.pending.clear();
    dropMirror(out);
    out.outputKind = OutputKind::none;
    return;
  }
  const PrinterDriver& driver = m.block.printer;
  if (out.compressedPrint) sendCodes(m, out, driver.compressedOffCodes);
  sendCodes(m, out, driver.resetCodes);
  closeProtected(m, out);
  if (out.destination == Destination::printer) showEndOfSession(m, out);
  if (out.destination == Destination::file && m.block.diskChangePrompts == 0 &&
      out.outputDrive == m.block.programDrive)
    showNotice(m, "Make sure PROGRAM disk is in drive " + m.block.programDrive);
  out.outputKind = OutputKind::none;
}

}  // namespace q7
