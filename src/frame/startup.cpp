// Module start-up, the data and program directories, the way back to the main menu, and the
// two settings files that the modules write.
#include "frame/startup.h"

#include <cstdio>
#include <string>

#include "base/failure.h"
#include "frame/config_records.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

// The largest free block of memory, in 16-byte paragraphs. Programs here never run short of
// the 640 KB that the block's memory figures are counted in.
constexpr int kLargestFreeParagraphs = 40960;

// A directory for a change of directory: a path longer than one character loses its
// trailing backslash, and a path without a leading backslash gets one.
std::string directoryPath(std::string path) {
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  if (path.empty() || path.front() != '\\') path.insert(path.begin(), '\\');
  return path;
}

// Record 1 of a 256-byte-record file, changed by change and written back; bytes the change
// leaves alone keep their values, and a new file starts as NUL bytes. Failures go to the
// module-wide trap.
template <typename Change>
void rewriteSettingsRecord(Module& m, const std::string& dosPath, Change change) {
  DosFile file;
  if (int error = openFile(m.drives, dosPath, OpenMode::readWrite, file)) raiseFailure(error);
  std::string record;
  if (int error = readRecord(file, kSettingsRecordSize, 1, record, true)) raiseFailure(error);
  record = settingsRecord(record);
  change(record);
  if (int error = writeRecord(file, kSettingsRecordSize, 1, record)) raiseFailure(error);
  if (int error = closeFile(file)) raiseFailure(error);
}

void showDiskPrompt(Module& m) {
  drawScreen(
      m, {"N o t i c e",
          {{6, 1, "Please put PROGRAM DISK #1 in drive " + m.block.programDrive, TextRole::error}},
          {}});
  beep(m);
  setPosition(m, 8, 1);
  pressEnter(m);
}

}  // namespace

void useDataDirectory(Module& m) {
  if (m.block.dataPath.empty()) return;
  const std::string directory = m.block.dataDrive + directoryPath(m.block.dataPath);
  if (changeDirectory(m.drives, directory) != 0) {
    useProgramDirectory(m);
    raiseFailure(dos::kPathAccessError);
  }
}

void useProgramDirectory(Module& m) {
  const std::string directory = m.block.programDrive + directoryPath(m.block.programPath);
  if (changeDirectory(m.drives, directory) != 0) raiseFailure(dos::kPathAccessError);
}

void returnToMainMenu(Module& m) {
  if (m.block.lowestFreeMemory == 0 || kLargestFreeParagraphs < m.block.lowestFreeMemory) {
    m.block.lowestFreeMemory = kLargestFreeParagraphs;
  }
  drawScreen(m, {"L o a d i n g   M a i n   M e n u", {{6, 1, "Please Wait"}}, {}});
  useProgramDirectory(m);
  hideCursor(m);
  chainToMainMenu(m);
}

// The main menu is started by the program runner once the module has unwound: here the
// module only leaves.
void chainToMainMenu(Module&) { throw LeaveModule{}; }

void startMainMenu(Module& m, const std::string& mainMenuProgram, const ProgramStarter& start) {
  for (;;) {
    if (!m.block.menuDrive.empty() && !m.menuAttemptMade) {
      m.menuAttemptMade = true;
      const HostPath menu = resolvePath(m.drives, m.block.menuDrive + ":Q7");
      if (menu.error == 0) start(menu.path.string());
    }
    try {
      useProgramDirectory(m);
    } catch (const Failure&) {
      // The start below does not depend on the current directory.
    }
    start(mainMenuProgram);
    try {
      showDiskPrompt(m);
    } catch (const LeaveModule&) {
      // The abort key at the prompt: the loading screen was shown, now the same retry.
    } catch (const Failure&) {
      // The program directory failed on the way: the retry does not need it.
    }
  }
}

std::optional<std::string> readSettingsFile(const DriveMap& drives, const std::string& dosPath) {
  DosFile file;
  if (openFile(drives, dosPath, OpenMode::read, file) != 0) return std::nullopt;
  std::string record;
  const int error = readRecord(file, kSettingsRecordSize, 1, record, true);
  closeFile(file);
  if (error != 0) return std::nullopt;
  return settingsRecord(record);
}

void writeConfiguration(Module& m) {
  const Configuration config = configurationOf(m.block);
  rewriteSettingsRecord(m, "Q7.CFG",
                        [&](std::string& record) { putConfiguration(record, config); });
}

void updateReference(Module& m) {
  const ReferenceIndexes indexes = referenceIndexesOf(m.block);
  const std::string name = m.block.dataDrive + m.block.dataPath + m.block.databaseName + ".DRF";
  rewriteSettingsRecord(m, name,
                        [&](std::string& record) { putReferenceIndexes(record, indexes); });
}

}  // namespace q7
