/*
 * Runs the Printer Setup screen and the change of printer. showPrinterSetup loops over two Y/N
 * answers, letting editAnswer store each in the output channel and acting on the key that ended
 * the edit. A change of printer goes through choosePrinter, which updates the shared block, reads
 * the driver file and saves the configuration. The screen is drawn from the channel and the block,
 * so it must be redrawn after such a change.
 */
#include "output/printer_setup.h"

#include "frame/editor.h"
#include "frame/kit.h"
#include "frame/pickers.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"
#include "output/paper_feed.h"
#include "output/printer_driver_file.h"

namespace q7 {

namespace {

constexpr int kNameRow = 6;
// Both prompts are 30 characters long and start in column 1, so the answer stands in column 31.
// drawSetupScreen derives the same column from the prompt's length; a longer prompt would need
// this constant changed too.
constexpr int kAnswerColumn = 31;
constexpr int kPromptWidth = 28;

struct Answer {
  int row;
  const char* prompt;
  const char* help;
  // Pointing to the channel's member lets the same code draw and edit either answer.
  bool OutputChannel::*flag;
};

constexpr Answer kAnswers[] = {
    {8, "Use single sheets     [Y/N] : ", "Pause after each page", &OutputChannel::singleSheets},
    {10, "Use compressed print  [Y/N] : ", "Use compressed print", &OutputChannel::compressedPrint},
};

std::string yesNo(bool on) { return on ? "Y" : "N"; }

void drawSetupScreen(Module& m, const OutputChannel& out) {
  constexpr std::string_view kNameLabel = "Printer    : ";
  ScreenLayout screen{"P r i n t e r   S e t u p",
                      {{kNameRow, 1, std::string(kNameLabel)},
                       {kNameRow, 1 + static_cast<int>(kNameLabel.size()),
                        m.block.printer.printerName, TextRole::value}},
                      {{"F10", "Print   "},
                       {"F9", "Change Printer   "},
                       {"F1", "Line Feed Printer   "},
                       {"F2", "Form Feed Printer"}}};
  for (const Answer& a : kAnswers) {
    const int valueColumn = 1 + static_cast<int>(std::string_view(a.prompt).size());
    screen.texts.push_back({a.row, 1, a.prompt});
    screen.texts.push_back({a.row, valueColumn, yesNo(out.*a.flag), TextRole::value});
  }
  drawScreen(m, screen);
}

// Edits one answer until it is Y or N; returns the key that ended the edit.
Key editAnswer(Module& m, OutputChannel& out, const Answer& a) {
  for (;;) {
    markPrompt(m, a.row, kPromptWidth, true);
    showHelp(m, a.help);
    setPosition(m, a.row, kAnswerColumn);
    // Each round starts from the stored answer, so a rejected entry is not offered again.
    const FieldEdit edit = editField(m, yesNo(out.*a.flag), 1);
    markPrompt(m, a.row, kPromptWidth, false);
    const char answer =
        edit.text.empty()
            ? ' '
            : static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(edit.text[0]))).ch());
    // The ending key is not acted on until the answer is valid: an empty field counts as a blank
    // and is refused with a beep, whatever key was pressed.
    if (answer != 'Y' && answer != 'N') {
      beep(m);
      continue;
    }
    // Stored for every ending key, Esc included, so leaving the screen with Esc does not undo the
    // answers. A typed "y" is shown again as "Y".
    out.*a.flag = answer == 'Y';
    setPosition(m, a.row, kAnswerColumn);
    writeValue(m, yesNo(out.*a.flag));
    useNormal(m);
    return edit.key;
  }
}

void showNoDriversNotice(Module& m) {
  drawScreen(m, {"N o t i c e",
                 {{6, 1, "No printer drivers available. Create with option 'OTHER' from main menu",
                   TextRole::error}},
                 {},
                 false});
  setPosition(m, 25, 1);
  pressEnter(m);
}

}  // namespace

// Lines absent from the file leave the block's old values in place, so a caller that switches
// printers sets its defaults first, as choosePrinter does.
void readPrinterDriver(Module& m) {
  const char letter = m.block.printerLetter;
  if (letter < 'A' || letter > 'Z') return;
  readPrinterDriverFile(m.drives, m.block.dataDrive + m.block.dataPath + "Q7.PT" + letter,
                        m.block.printer);
}

bool choosePrinter(Module& m) {
  LetterFilePicker picker;
  picker.prefix = "Q7";
  picker.extension = "PT";
  picker.noun = "Printer";
  picker.verb = "Select";
  picker.title = "P r i n t e r   C o n f i g u r a t i o n";
  picker.preselect = m.block.printerLetter;
  const LetterFileChoice choice = pickLetterFile(m, picker);
  if (choice.status == LetterFileChoice::kNoFile) showNoDriversNotice(m);
  if (choice.status != LetterFileChoice::kChosen) return false;
  // Must come before readPrinterDriver, which builds the file name from this letter.
  m.block.printerLetter = choice.letter;
  PrinterDriver& driver = m.block.printer;
  // Set before the reading so that a driver file that ends early does not leave the previous
  // printer's eject type, page length or margin in force.
  driver.ejectType = 1;
  driver.pageLength = 60;
  driver.defaultLeftMargin = 0;
  readPrinterDriver(m);
  writeConfiguration(m);
  return true;
}

bool showPrinterSetup(Module& m, OutputChannel& out) {
  const KeyTable& t = m.block.keyTable;
  drawSetupScreen(m, out);
  int field = 0;
  for (;;) {
    const Key key = editAnswer(m, out, kAnswers[field]);
    if (matchesRole(key, t.function[10])) return true;
    if (key == keys::kEsc) return false;
    if (matchesRole(key, t.function[9])) {
      // The channel keeps a device name of its own, which changes only when a printer was really
      // chosen. The screen is redrawn either way, since the picker or its notice may have replaced
      // it.
      if (choosePrinter(m)) out.deviceName = m.block.printer.deviceName;
      drawSetupScreen(m, out);
    } else if (matchesRole(key, t.function[1])) {
      feedLine(m, out);
    } else if (matchesRole(key, t.function[2])) {
      ejectPage(m, out);
    } else if (matchesRole(key, t.up) || matchesRole(key, t.previousField) ||
               matchesRole(key, t.down) || matchesRole(key, t.nextField) || key == keys::kEnter) {
      // Works only while kAnswers has exactly two entries: 0 becomes 1 and 1 becomes 0. An
      // unrecognised key falls through and edits the same answer again.
      field = 1 - field;  // two fields: back and on are the same move
    }
  }
}

}  // namespace q7
