#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/error_trap.h"
#include "frame/kit.h"
#include "records/retry.h"
#include "support/test_module.h"

namespace q7 {
namespace {

using test::attrOf;
using test::TestModule;

TEST(ErrorTrap, Messages) {
  const std::vector<std::pair<int, std::string>> cases = {
      {7, "Memory Full"},
      {14, "Memory Full"},
      {24, "Disk/Printer Error"},
      {25, "Disk/Printer Error"},
      {57, "Disk/Printer Error"},
      {71, "Disk/Printer Error"},
      {27, "Out of Paper"},
      {61, "Disk Full"},
      {62, "Incompatible File"},
      {67, "Disk Directory Full"},
      {70, "Disk write-protected"},
      {72, "Disk media error"},
      {75, "Path error "},
      {76, "Path error "},
      {6, "Number too big"},
      {53, "Internal Error:  53   [in line:  120 ]"},
      {5, "Internal Error:  5   [in line:  0 ]"},
  };
  for (const auto& [code, message] : cases) {
    EXPECT_EQ(trapMessage(code, code == 5 ? 0 : 120), message) << code;
  }
}

TEST(ErrorTrap, TrapShowsTheMessageAndWaits) {
  TestModule t;
  Module& m = t.m;
  m.block.dataPath = "\\DATA\\";
  writeTextAt(m, 25, 1, std::string(80, '#'));
  useValue(m);
  t.type("x{Enter}");
  trapErrors(m, Failure{53, 88, {}});
  EXPECT_EQ(t.row(24), "Internal Error:  53   [in line:  88 ]" + std::string(43, ' '));
  EXPECT_EQ(t.attr(24, 1), attrOf(m.block.palette.error));
  EXPECT_EQ(t.attr(24, 80), attrOf(m.block.palette.error));
  EXPECT_EQ(t.row(25), "Press Enter to Continue" + std::string(57, ' '));
  EXPECT_EQ(t.attr(25, 30), attrOf(m.block.palette.error));  // cleared in the error pair
  EXPECT_EQ(m.kit.colour, m.block.palette.value);            // the pair in use comes back
  EXPECT_EQ(m.block.dataPath, "\\DATA\\");

  // A path error empties the data path.
  t.type("{Enter}");
  trapErrors(m, Failure{76, 1, {}});
  EXPECT_EQ(t.row(24).substr(0, 12), "Path error  ");
  EXPECT_EQ(m.block.dataPath, "");
}

// An errorTexts entry: title, detail count, unused, (start, length) pairs, texts.
std::string errorEntry(const std::string& title, const std::vector<std::string>& details) {
  std::string entry = title;
  entry.resize(10, '\0');
  entry += static_cast<char>(details.size());
  entry += ' ';
  std::size_t start = entry.size() + 2 * details.size() + 1;
  for (const std::string& d : details) {
    entry += static_cast<char>(start);
    entry += static_cast<char>(d.size());
    start += d.size();
  }
  for (const std::string& d : details) entry += d;
  return entry;
}

int contextWord(int errorClass, int detailNumber, int fileKind) {
  return errorClass | (detailNumber << 4) | (fileKind << 8);
}

TEST(ErrorTrap, RecordManagerScreenLines) {
  struct Case {
    int context;
    std::string line;
    bool retry;
  };
  const std::vector<Case> cases = {
      {contextWord(1, 2, 1), "Data File: Disk - Write failed", true},
      {contextWord(1, 2, 2), "Index File: Disk - Write failed", true},
      {contextWord(2, 1, 2), "Index File: Damaged - bad header", false},
      {contextWord(2, 1, 0), "Damaged - bad header", false},
      {contextWord(1, 3, 1), "Disk", true},  // detail number beyond the entry's count
      {contextWord(1, 0, 1), "Disk", true},
      {contextWord(1, 0, 2), "Disk", true},       // an index file without a usable detail
      {contextWord(0, 1, 1), "Database", false},  // class 0 or above 5: Exit only
      {contextWord(6, 1, 1), "Database", false},
      {contextWord(3, 1, 1), "Database", false},  // an entry shorter than 11 characters
      {contextWord(4, 1, 1), "Database", false},  // an empty entry
  };
  for (const Case& c : cases) {
    TestModule t;
    Module& m = t.m;
    m.block.errorTexts[1] = errorEntry("Disk", {" - Read failed", " - Write failed"});
    m.block.errorTexts[2] = errorEntry("Damaged", {" - bad header"});
    m.block.errorTexts[3] = "Short";
    writeTextAt(m, 24, 1, "row 24 before");
    writeTextAt(m, 25, 1, "row 25 before");
    const std::string row24 = saveRow(m, 24), row25 = saveRow(m, 25);
    setPosition(m, 10, 20);
    placeCursor(m, 10, 21);
    t.type("{Enter}");
    bool retried = true;
    try {
      // Reading the key ends the screen; Enter leaves the module, so the test stops there.
      t.backEnd->keys.clear();
      showRecordManagerError(m, 1, RecordManagerFailure{103, c.context});
    } catch (const KeyScriptExhausted&) {
      retried = false;
    }
    EXPECT_FALSE(retried);
    EXPECT_EQ(trimRight(t.row(24)), c.line) << c.context;
    EXPECT_EQ(t.attr(24, 1), attrOf(m.block.palette.error));
    const std::string keyBar = c.retry ? "Re-try  Exit to Main Menu" : "Exit to Main Menu";
    EXPECT_EQ(trimRight(t.row(25)), keyBar) << c.context;
    EXPECT_EQ(t.attr(25, 1), attrOf(m.block.palette.keyText));
    EXPECT_EQ(t.attr(25, 2), attrOf(m.block.palette.normal));

    // Retry (when offered) restores rows 24 and 25, the place and the cursor.
    if (c.retry) {
      restoreRow(m, 24, row24);
      restoreRow(m, 25, row25);
      setPosition(m, 10, 20);
      placeCursor(m, 10, 21);
      t.type("r");
      EXPECT_TRUE(showRecordManagerError(m, 1, RecordManagerFailure{103, c.context}));
      EXPECT_EQ(saveRow(m, 24), row24);
      EXPECT_EQ(saveRow(m, 25), row25);
      EXPECT_EQ(m.kit.row, 10);
      EXPECT_EQ(m.kit.column, 20);
      EXPECT_EQ(t.console->screen.cursorColumn, 21);
    }
  }
}

TEST(ErrorTrap, RecordManagerScreenStaysSilent) {
  TestModule t;
  Module& m = t.m;
  writeTextAt(m, 24, 1, "unchanged");
  const std::string row24 = saveRow(m, 24);
  // Success, the note status, the end-of-index statuses and the silent details.
  for (int status : {0, 8, 9, 11}) {
    EXPECT_FALSE(showRecordManagerError(m, status, RecordManagerFailure{0, 0x111}));
  }
  for (int detail : {390, 1402, 1590}) {
    EXPECT_FALSE(showRecordManagerError(m, 4, RecordManagerFailure{detail, 0x114}));
  }
  EXPECT_FALSE(records::recordManagerErrorScreen(m, 8));
  EXPECT_EQ(saveRow(m, 24), row24);
  EXPECT_TRUE(t.sounds().empty());
}

TEST(ErrorTrap, RetryNotOfferedBeepsOnR) {
  TestModule t;
  Module& m = t.m;
  // A damaged index file: "R" is refused, each refused key beeps again.
  t.type("rR");
  EXPECT_THROW(showRecordManagerError(m, 2, RecordManagerFailure{207, contextWord(2, 7, 2)}),
               KeyScriptExhausted);
  EXPECT_EQ(t.sounds(), std::vector<Tone>(3, Tone::beep));
}

TEST(ErrorTrap, ExitLeavesTheModule) {
  // Every key that ends the error screen without Retry leaves through the abort path: the
  // module's cleanup first, then the loading screen.
  for (const char* keys : {"E", "e", "{Esc}", "x{Enter}", "{Abort}"}) {
    TestModule t;
    Module& m = t.m;
    t.mapDrive('P');
    m.block.programDrive = "P:";
    m.block.programPath = "\\";
    bool cleaned = false;
    setAbortCleanup(m, [&] { cleaned = true; });
    t.type(keys);
    EXPECT_THROW(showRecordManagerError(m, 1, RecordManagerFailure{101, 0x111}), LeaveModule);
    EXPECT_TRUE(cleaned) << keys;
    EXPECT_EQ(trimRight(t.row(6)), "Please Wait") << keys;
  }
}

TEST(ErrorTrap, AbortKeyAtPromptsLeavesTheModule) {
  TestModule t;
  Module& m = t.m;
  t.mapDrive('P');
  m.block.programDrive = "P:";
  m.block.programPath = "\\";
  int cleanups = 0;
  setAbortCleanup(m, [&] { ++cleanups; });
  t.type("{Abort}");
  EXPECT_THROW(pressEnter(m), LeaveModule);
  t.type("{Abort}");
  EXPECT_THROW(askYesNo(m, 'Y'), LeaveModule);
  EXPECT_EQ(cleanups, 1);  // the cleanup runs once
}

}  // namespace
}  // namespace q7
