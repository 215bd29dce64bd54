#include "letters/letter_run.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "frame/editor.h"
#include "frame/error_display.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/startup.h"
#include "letters/letter_channel.h"
#include "letters/letter_files.h"
#include "letters/letter_printer.h"
#include "letters/letter_selection.h"
#include "output/code_list.h"
#include "output/destination.h"
#include "output/margins_screen.h"
#include "records/record_ops.h"
#include "select/range_screen.h"
#include "select/record_run.h"

namespace q7 {

namespace {

constexpr std::string_view kTitlePrefix = "P r i n t   F o r m   L e t t e r :";
constexpr int kScreenColumnsToFill = 72;
constexpr int kLowestPromptRow = 22;

struct LetterRun {
  Module& m;
  StartTime start;
  ExprContext context;
  RangeSelection range;
  RecordWalker walker;
  RecordRun run{range, walker, context.record};
  OutputChannel out;
  PageLayout layout;
  LetterDirectory dir;
  std::string letterName;
  LetterFileCache files;
  uint64_t shownAtLastLook = ~uint64_t{0};  // the count of showings of the screen then
  LetterPrinter printer;
  LetterChannel channel;
  bool runStarted = false;
  bool outputOpened = false;
  int savedPrimaryIndex = 0;
  std::string savedPrimaryLabel;

  LetterRun(Module& module, const StartTime& startTime)
      : m(module),
        start(startTime),
        savedPrimaryIndex(module.block.primaryIndex),
        savedPrimaryLabel(module.block.primaryIndexLabel) {
    context.tables = tablesFromHandover(m.block);
    range.mode = runModeOf(m.block.defaultMode);
    dir.drive = m.block.dataDrive;
    dir.path = m.block.dataPath;
  }
};

bool toPrinterOrFile(const LetterRun& r) {
  return r.out.destination == Destination::printer || r.out.destination == Destination::file;
}

// The end of every run: once it had started, the primary index of the module's start goes
// back and the printer or file is closed after its open line is ended. Set-up screens left
// with the output already open give it up.
void endRun(LetterRun& r) {
  if (r.runStarted) {
    r.m.block.primaryIndex = r.savedPrimaryIndex;
    r.m.block.primaryIndexLabel = r.savedPrimaryLabel;
    if (toPrinterOrFile(r) && r.out.outputKind != OutputKind::none) {
      endLetterOutput(r.printer.output, r.printer.sink);
      // The screen is left next: text not shown yet stays off it (a message of the error
      // trap stays in view).
      dropMirror(r.channel);
      closeOutput(r.m, r.out);
    }
    return;
  }
  if (r.outputOpened && toPrinterOrFile(r)) cancelOutput(r.m, r.out);
}

// The set-up screens, each left with Esc back to the one before; false when the user left
// the letter file selection.
bool setUp(LetterRun& r) {
  Module& m = r.m;
  int step = 2;
  for (;;) {
    switch (step) {
      case 2: {
        std::optional<std::string> name = chooseLetterFile(m, r.dir);
        if (!name) return false;
        r.letterName = *name;
        step = 3;
        break;
      }
      case 3:
        step = showRangeScreen(m, kTitlePrefix, r.range, r.walker, r.context) &&
                       r.range.recordsToProcess >= 1
                   ? 4
                   : 2;
        break;
      case 4:
        step = chooseDestination(m, r.out, kTitlePrefix, r.dir.drive + r.dir.path + r.letterName) ==
                       Destination::cancelled
                   ? 3
                   : 5;
        break;
      case 5:
        if (!openOutput(m, r.out)) {
          step = 4;  // the reason was shown, with its beep
          break;
        }
        r.outputOpened = true;
        step = 6;
        break;
      case 6:
        if (toPrinterOrFile(r)) {
          r.layout.pageLines = m.block.printer.pageLength;
          if (!showMarginsScreen(m, r.layout)) {
            // Back to the destination menu: the output opened for this choice is given up,
            // since no run has started.
            cancelOutput(r.m, r.out);
            r.outputOpened = false;
            step = 4;
            break;
          }
        } else {
          r.layout.pageLines = 0;
          r.layout.leftMargin = 0;
          r.layout.columns = kScreenColumnsToFill;
        }
        return true;
    }
  }
}

// Scrolls the rows of the screen output up by two, for a prompt near the bottom.
void scrollTextUpTwo(Module& m, ScreenOutput& s) {
  ScreenBuffer& screen = m.console->screen;
  constexpr int kTextRows = 24;
  std::copy(screen.cells.begin() + 2 * kScreenColumns,
            screen.cells.begin() + kTextRows * kScreenColumns, screen.cells.begin());
  const Cell blank{
      ' ', attributeOf(m.block.palette.normal.foreground, m.block.palette.normal.background)};
  std::fill(screen.cells.begin() + (kTextRows - 2) * kScreenColumns,
            screen.cells.begin() + kTextRows * kScreenColumns, blank);
  s.row -= 2;
}

void clearPromptRows(Module& m) {
  useNormal(m);
  for (int row : {24, 25}) {
    setPosition(m, row, 1);
    clearLine(m);
  }
}

std::string askPrompt(LetterRun& r, const std::string& prompt) {
  Module& m = r.m;
  flushLetterChannel(r.channel);
  if (r.out.screen.row > kLowestPromptRow) scrollTextUpTwo(m, r.out.screen);
  const KitState kit = m.kit;
  const ScreenBuffer& screen = m.console->screen;
  const int cursorRow = screen.cursorRow, cursorColumn = screen.cursorColumn;
  const bool cursorVisible = screen.cursorVisible;
  clearPromptRows(m);
  setPosition(m, 24, 1);
  writeValue(m, std::string_view(prompt).substr(0, kScreenColumns));
  useNormal(m);
  setPosition(m, 25, 1);
  const FieldEdit edit = editField(m, "", kScreenColumns);
  clearPromptRows(m);
  m.kit = kit;
  placeCursor(m, cursorRow, cursorColumn);
  if (!cursorVisible) hideCursor(m);
  return edit.text;
}

void prepareLetterOutput(LetterRun& r) {
  Module& m = r.m;
  const PrinterDriver& driver = m.block.printer;
  LetterPrinter& p = r.printer;
  p.block = &m.block;
  p.offsets = fieldOffsetsOf(m.block);
  p.context = &r.context;
  p.tables = formatTablesFromHandover(m.block);
  p.fallback = m.parseFallback;
  prepareLetterPrinter(p);
  LetterOutput& out = p.output;
  out.fillMode = true;
  out.uState = false;
  out.margin = driver.leftOffset + r.layout.leftMargin;
  out.sendCodes = toPrinterOrFile(r);
  // The driver's U and O codes as they are now: the printer destination may have read
  // another driver since the module started. The screen takes no codes, so a driver that
  // cannot be sent does not matter to it (the printer and a file checked it on opening).
  out.uCodes = out.sendCodes ? decodeCodeList(driver.uCodes) : std::string();
  out.oCodes = out.sendCodes ? decodeCodeList(driver.oCodes) : std::string();
  out.systemCodes.start = &r.start;
  out.systemCodes.tables = &p.tables;
  out.systemCodes.driver = &driver;
  out.systemCodes.toScreen = r.out.destination == Destination::screen;
  openLetterChannel(r.channel, m, r.out, r.layout, r.run);
  p.sink = letterSinkOf(r.channel);
  p.hooks.openInclude = [&r](const std::string& name) {
    return loadLetterFile(r.m.drives, r.files, includePath(name, r.dir.drive, r.dir.path));
  };
  p.hooks.readMemo = [&r](std::string_view reference) {
    return records::memoText(r.m, std::string(reference));
  };
  p.hooks.ask = [&r](const std::string& prompt) { return askPrompt(r, prompt); };
}

void showRecordNumber(Module& m, uint32_t recno) {
  std::string text = std::to_string(recno);
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  setPosition(m, 25, 72);
  useNormal(m);
  writeText(m, text);
}

void missingLetter(LetterRun& r) {
  Module& m = r.m;
  flushLetterChannel(r.channel);
  useNormal(m);
  writeTextAt(m, 6, 1, "ERROR:  Missing/Invalid Form Letter");
  setPosition(m, 8, 1);
  pressEnter(m);
  throw LetterRunEnded{};
}

// The screen is cleared only when text was shown on it since the last clearing.
void clearForNextLetter(LetterRun& r) {
  if (r.out.screen.row != 0) clearScreen(r.m);
  restartScreenOutput(r.out);
}

void printRecord(LetterRun& r) {
  Module& m = r.m;
  if (r.out.destination == Destination::printer) showRecordNumber(m, r.walker.currentRecord);
  // The letter and include files are looked at again once the screen has been shown since
  // the last look: after any wait for a key, and otherwise about 30 times a second.
  if (m.console->presentCount != r.shownAtLastLook) {
    r.shownAtLastLook = m.console->presentCount;
    startNewLook(r.files);
  }
  std::shared_ptr<const LetterLines> letter =
      loadLetterFile(m.drives, r.files, r.dir.drive + r.dir.path + r.letterName);
  if (!letter) missingLetter(r);
  startFirstPage(m, r.out, r.channel.pages);
  printLetter(r.printer, std::move(letter), r.layout.columns);
  if (r.out.destination == Destination::screen) {
    flushLetterChannel(r.channel);
    setPosition(m, 25, 10);
    if (pressEnter(m) != keys::kEnter) throw LetterRunEnded{};
    clearScreen(m);
    restartScreenOutput(r.out);
    return;
  }
  // The screen is cleared after the page end: what was not shown yet need not be, unless the
  // sheet pause waits with the letter in view.
  if (!r.out.singleSheets) dropMirror(r.channel);
  endPage(m, r.out);
  clearForNextLetter(r);
}

void printAllLetters(LetterRun& r) {
  Module& m = r.m;
  prepareLetterOutput(r);
  clearScreen(m);
  restartScreenOutput(r.out);
  r.runStarted = true;
  try {
    runRecords(m, r.run, [&r](RecordRun&) {
      printRecord(r);
      return RecordStep::kept;
    });
  } catch (const LetterRunEnded&) {
  } catch (const PrintRunStopped&) {
  } catch (const LetterError& e) {
    flushLetterChannel(r.channel);
    showErrorBox(m, e.line, e.message);
  }
}

}  // namespace

void runLetters(Module& m, const StartTime& start) {
  LetterRun r(m, start);
  setAbortCleanup(m, [&r] { endRun(r); });
  try {
    if (setUp(r)) printAllLetters(r);
  } catch (const PrintRunStopped&) {
  } catch (const Failure& failure) {
    // The trap's message first; then the run is ended as any other way out would.
    trapErrors(m, failure);
    if (std::function<void()> cleanup = std::exchange(m.abortCleanup, nullptr)) cleanup();
    chainToMainMenu(m);
  }
  abortToMainMenu(m);
}

}  // namespace q7
