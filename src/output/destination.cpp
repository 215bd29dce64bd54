/*
 * Takes a print run from the choice of destination to the closed channel. chooseDestination loops
 * over the menu and the screen behind each choice, filling the channel's destination, outputKind
 * and deviceName and the printer settings in m.block. openOutput then checks the driver's codes,
 * opens the device and sends the start-up codes; closeOutput sends the closing codes, closes and
 * shows the follow-up screens. outputKind links these steps: cancel sets it to none, and
 * closeOutput then sends nothing. A failed openOutput leaves the channel cancelled, so
 * chooseDestination must run again before another attempt.
 */
#include "output/destination.h"

#include <optional>

#include "base/failure.h"
#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/pickers.h"
#include "frame/screen_layout.h"
#include "output/channel_io.h"
#include "output/code_list.h"
#include "output/device_error.h"
#include "output/end_of_session.h"
#include "output/output_problems.h"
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
  HotLetterMenu menu;
  menu.screen.title = std::string(titlePrefix) + "  P r i n t   D e s t i n a t i o n";
  menu.column = 27;
  menu.entries = {
      {"Screen", 'S', "Output to the screen"},
      {"Printer", 'P', "Output to the printer"},
      {"File", 'F', "Output to a file, using currently selected printer control codes"},
  };
  // The numbers are the places in menu.entries, counted from 1, so reordering the entries means
  // changing these cases too. Any other result counts as Esc.
  switch (chooseFromMenu(m, menu)) {
    case 1: return MenuChoice::screen;
    case 2: return MenuChoice::printer;
    case 3: return MenuChoice::file;
    default: return MenuChoice::escape;
  }
}

// Leaves the drive, path and name alone, so entries typed on the file screen are there when the
// user picks File again.
void cancel(OutputChannel& out) {
  out.destination = Destination::cancelled;
  out.outputKind = OutputKind::none;
}

// ---- The Output Drive / Filename screen ----

constexpr int kValueColumn = 31;
// Each prompt is 30 characters long with its closing blank, so the value starts right behind it in
// column 31.
constexpr int kPromptWidth = 30;
constexpr int kPathWidth = 50;
constexpr int kNameWidth = 12;

struct FileField {
  int row;
  const char* prompt;
  const char* help;
  int width;
};

// The index is the field number used in fieldValue, editFileField and fileScreen: 0 drive, 1 path,
// 2 name. The order must stay in step with them.
constexpr FileField kFileFields[] = {
    {6, "Enter drive for output file : ", "Enter the Output drive", 1},
    {8, "Enter path for output file  : ", "Enter the Output sub-directory", kPathWidth},
    {10, "Enter output filename       : ", "Enter the Output filename", kNameWidth},
};

// Fills up with blanks so that a shorter value wipes out the rest of a longer one drawn before it;
// text longer than the width is cut.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Cuts each value to its field width; a drive held as "C:" therefore shows and edits as "C".
std::string fieldValue(const OutputChannel& out, int field) {
  switch (field) {
    case 0: return out.outputDrive.substr(0, 1);
    case 1: return out.outputPath.substr(0, kPathWidth);
    default: return out.outputFileName.substr(0, kNameWidth);
  }
}

ScreenText fieldValueText(const OutputChannel& out, int field) {
  return {kFileFields[field].row, kValueColumn,
          padded(fieldValue(out, field), kFileFields[field].width), TextRole::value};
}

void showFieldValue(Module& m, const OutputChannel& out, int field) {
  drawTexts(m, {fieldValueText(out, field)});
}

void drawFileScreen(Module& m, const OutputChannel& out) {
  ScreenLayout screen{"O u t p u t   D r i v e  /  F i l e n a m e", {}, {{"F10", "Continue"}}};
  for (int field = 0; field < 3; ++field) {
    screen.texts.push_back({kFileFields[field].row, 1, kFileFields[field].prompt});
    screen.texts.push_back(fieldValueText(out, field));
  }
  drawScreen(m, screen);
}

// The cast to uint8_t keeps characters above 127 from turning negative on the way to the key.
char capital(char c) {
  return static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(c))).ch());
}

// The error code is dropped: callers only learn that there is no directory, for a character
// outside A to Z as well as for a drive that fails.
std::optional<std::string> currentDirectoryOf(Module& m, char letter) {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  int error = 0;
  return currentDirectory(m.drives, letter, error);
}

void showDriveError(Module& m) { showMessageAndWait(m, TextRole::error, "Drive Error  "); }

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
    // An emptied field becomes '\0', which the test below refuses like any other character under
    // "A".
    const char letter = edit.text.empty() ? '\0' : capital(edit.text[0]);
    if (letter < 'A') {
      beep(m);
      return false;
    }
    // The directory is fetched only when the letter changes. Otherwise passing through the drive
    // field again would replace a path the user has typed.
    if (letter != capital(out.outputDrive.empty() ? ' ' : out.outputDrive[0])) {
      const std::optional<std::string> dir = currentDirectoryOf(m, letter);
      if (!dir) {
        showDriveError(m);
        // The channel still holds the previous drive, so this puts it back over the refused
        // letter.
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
  // Draws the stored value, which can differ from what was typed: "REPORT" comes back as
  // "REPORT.LST".
  showFieldValue(m, out, field);
  return true;
}

void showNotice(Module& m, std::string_view line) {
  drawScreen(m, {"N o t i c e", {{6, 1, std::string(line)}}, {}, false});
  setPosition(m, 8, 1);
  pressEnter(m);
}

std::string driveLetterOf(std::string_view drive) {
  return drive.empty() ? std::string() : std::string(1, capital(drive[0]));
}

// The listing file's full name; the drive always with its colon.
std::string listingPath(const OutputChannel& out) {
  // Gives the same form whether the drive is held as "C" or "C:": with path "\DATA\" and name
  // "Q7.LST" the result is "C:\DATA\Q7.LST".
  return driveLetterOf(out.outputDrive) + ":" + out.outputPath + out.outputFileName;
}

// True when the file may be written: it does not exist, or the user allows it to be
// replaced. A directory that does not exist, or a drive that does not answer, lets the file
// be opened and fail there, which offers the destination menu again.
bool mayWriteListing(Module& m, const OutputChannel& out) {
  DosFile file;
  // Opening for reading tests whether the file exists without changing it; it is closed again
  // before the question is asked.
  const int error = openFile(m.drives, out.deviceName, OpenMode::read, file);
  if (error == dos::kFileNotFound || error == dos::kPathNotFound || error == dos::kDiskNotReady)
    return true;
  // Other errors say nothing certain about the file, so they go to the error trap instead of being
  // taken as a yes or a no.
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
  // Only the copy for the message is put in capitals; the name in the channel stays as entered.
  for (char& c : name) c = capital(c);
  beep(m);
  showMessageAndWait(
      m, TextRole::error,
      std::string_view(name + " is " + role + ": choose another name").substr(0, 79));
  return false;
}

constexpr int kNameField = 2;

// The file screen: true after F10 and the checks, false after Esc.
bool fileScreen(Module& m, OutputChannel& out, std::string_view printedFile) {
  // Lives outside the loop so that the next pass can start at the name field after a refused name.
  int field = 0;
  for (;;) {
    drawFileScreen(m, out);
    bool accepted = false;
    while (!accepted) {
      Key key;
      // A refused drive also drops the key that ended the entry, so F10 cannot accept the screen
      // with a bad drive.
      if (!editFileField(m, out, field, key)) continue;
      const KeyTable& t = m.block.keyTable;
      if (key == keys::kEsc) return false;
      if (matchesRole(key, t.function[10])) {
        accepted = true;
      } else if (matchesRole(key, t.up)) {
        // Adding 2 modulo 3 is one step back without going negative: from field 0 to 2, from 2 to
        // 1.
        field = (field + 2) % 3;
      } else if (matchesRole(key, t.down) || key == keys::kEnter) {
        field = (field + 1) % 3;
      }
    }
    // Must be set before the checks below, since both look the file up by deviceName.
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
  // At most 8 characters plus ".LST" makes 12, which just fits kNameWidth. "REPORT" gets the
  // ending; "REPORT." already has a point and stays.
  if (name.find('.') == std::string::npos && name.size() < 9) name += ".LST";
  return name;
}

Destination chooseDestination(Module& m, OutputChannel& out, std::string_view titlePrefix,
                              std::string_view printedFile) {
  out.outputDrive = m.block.dataDrive.substr(0, 1);
  out.outputPath = m.block.dataPath;
  out.outputFileName = "Q7.LST";
  // A reference into the hand-over block: the values set through it outlast this call, even when
  // the user goes back to the menu.
  PrinterDriver& driver = m.block.printer;
  for (;;) {
    switch (destinationMenu(m, titlePrefix)) {
      case MenuChoice::escape: cancel(out); return out.destination;
      case MenuChoice::screen:
        driver.pageLength = 66;
        driver.defaultLeftMargin = 0;
        out.destination = Destination::screen;
        out.deviceName = kScreenDevice;
        out.outputKind = OutputKind::device;
        return out.destination;
      case MenuChoice::printer:
        // These defaults come before readPrinterDriver; set after it, they would overwrite the
        // values from the driver file.
        driver.ejectType = 1;
        driver.pageLength = 60;
        driver.defaultLeftMargin = 0;
        readPrinterDriver(m);
        out.destination = Destination::printer;
        out.deviceName = driver.deviceName;
        out.outputKind = OutputKind::device;
        if (showPrinterSetup(m, out)) return out.destination;
        // Undoes the destination set above before the menu is shown again, so no half-made choice
        // remains in the channel.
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
  // Frees a device still open from an earlier run; its result is not looked at.
  if (out.open) closeChannelDevice(out);
  // The codes are checked before anything is opened: a driver that cannot be sent creates
  // no listing file and starts no print job.
  std::string problem = out.destination == Destination::screen ? "" : driverCodeProblem(m);
  if (problem.empty()) {
    const int error = openChannelDevice(m, out);
    if (error != dos::kOk) problem = openFailureMessage(m, out, error);
  }
  if (!problem.empty()) {
    // Also reached when the code check failed and nothing was opened.
    closeChannelDevice(out);
    showOutputProblem(m, problem);
    cancel(out);
    return false;
  }
  const PrinterDriver& driver = m.block.printer;
  // Page start text held back in an earlier run must not appear in this one.
  dropHeldPage(out);
  // Only the printer has sheets to feed.
  if (driver.ejectType == 2 && out.destination == Destination::printer) waitForSheet(m, out);
  // sendCodes ignores the screen, so no test is needed here. closeOutput mirrors this order:
  // compressed-off first, then the reset codes.
  sendCodes(m, out, driver.initCodes);
  if (out.compressedPrint) sendCodes(m, out, driver.compressedOnCodes);
  // The device has its start-up codes before the run's set-up screens wait for keys.
  flushOutput(m, out);
  out.pageNumber = 1;
  out.lineNumber = 1;
  return true;
}

void closeOutput(Module& m, OutputChannel& out) {
  // The screen ends here too, as open stands for the printer or the listing file only. Pending
  // bytes are discarded, not written.
  if (out.outputKind == OutputKind::none || !out.open) {
    if (out.open) closeChannelDevice(out);
    out.pending.clear();
    dropMirror(out);
    out.outputKind = OutputKind::none;
    return;
  }
  const PrinterDriver& driver = m.block.printer;
  // A page started with nothing printed on it is left out.
  dropHeldPage(out);
  if (out.compressedPrint) sendCodes(m, out, driver.compressedOffCodes);
  sendCodes(m, out, driver.resetCodes);
  // Writes the pending bytes first, the closing codes above among them. If the user answers a
  // device error with Exit, control leaves for the main menu and the screens below are not shown.
  closeProtected(m, out);
  if (out.destination == Destination::printer) showEndOfSession(m, out);
  if (out.destination == Destination::file && m.block.diskChangePrompts == 0 &&
      out.outputDrive == m.block.programDrive)
    showNotice(m, "Make sure PROGRAM disk is in drive " + m.block.programDrive);
  // Set last, so the follow-up screens still see the kind of output; a second closeOutput then
  // sends nothing more.
  out.outputKind = OutputKind::none;
}

void cancelOutput(Module& m, OutputChannel& out) {
  // Only a printer job can be dropped whole; a listing file still gets its closing codes through
  // closeOutput.
  if (out.destination == Destination::printer) {
    abandonChannel(out);
  } else {
    closeOutput(m, out);
  }
}

}  // namespace q7
