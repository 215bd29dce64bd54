/*
 * Carries a session from the command line to its exit status, possibly across several runs of the
 * program. startSession fills the hand-over block and creates the session directory; runMenu then
 * loops until Exit, or until a chosen module takes over the process. When the module comes back,
 * resumeSession rebuilds its state from the block alone and goes on with the menu. The block is
 * therefore the only place for state that must outlive a module, and a session directory, once
 * made, is given up through endSession.
 */
#include "mainmenu/main_menu.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "base/failure.h"
#include "base/handover_file.h"
#include "engine/problem.h"
#include "engine/session_limits.h"
#include "frame/config_records.h"
#include "frame/error_trap.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "mainmenu/command_line.h"
#include "mainmenu/database_setup.h"
#include "mainmenu/defaults.h"
#include "mainmenu/drive_setup.h"
#include "mainmenu/menu.h"
#include "mainmenu/search_notes.h"
#include "mainmenu/search_records.h"
#include "mainmenu/session_dir.h"
#include "mainmenu/start_messages.h"
#include "platform/drives.h"
#include "platform/escaped_text.h"
#include "platform/host_file.h"

namespace q7::mainmenu {

namespace {

namespace fs = std::filesystem;

// Returns the status as well as printing, so that callers can end with "return refuse(...)".
// Control characters are escaped because messages can contain file names.
int refuse(const std::string& message) {
  std::fprintf(stderr, "q7: %s\n", escapeControls(message).c_str());
  return kExitBadStart;
}

// The database file: the one given, else the one Q7.CFG names.
bool databasePath(const CommandLine& line, Module& m, fs::path& path, std::string& error) {
  if (!line.database.empty()) {
    path = line.database;
  } else {
    // The data drive of Q7.CFG is looked up on the session's drives; C:, unless mapped,
    // is the current directory.
    std::error_code cwdError;
    const fs::path cwd = fs::current_path(cwdError);
    std::string mapError;
    if (!m.drives.mapped('C') && !cwdError) m.drives.mapDrive('C', cwd, mapError);
    const std::optional<std::string> record = readSettingsFile(m.drives, "Q7.CFG");
    if (!record) {
      error = "no database given, and no Q7.CFG names one (" + usageText() + ")";
      return false;
    }
    const Configuration config = readConfigurationRecord(*record);
    const std::string dosPath = config.dataDrive + config.dataPath + config.databaseName + ".DBF";
    const HostPath host = resolvePath(m.drives, dosPath);
    // Without the test for an empty name, the path looked up would end in a bare ".DBF".
    if (config.databaseName.empty() || host.error != 0) {
      error = "no database given, and the database of Q7.CFG (" + dosPath + ") is not there";
      return false;
    }
    path = host.path;
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    // The file tests are turned into an errno value for openProblem: a directory gives EISDIR,
    // anything else that exists, such as a pipe, EINVAL. A path that cannot be examined counts as
    // ENOENT, since both tests return false on an error.
    const int err = fs::is_directory(path, ec) ? EISDIR : fs::exists(path, ec) ? EINVAL : ENOENT;
    error =
        engine::namedAsGiven(engine::openProblem(err, path.string(), false).what, path.string());
    return false;
  }
  return true;
}

// The database name of the block: every file of the database is named after it.
bool databaseNameOf(const fs::path& path, std::string& name, std::string& error) {
  name = engine::sessionDatabaseName(path.string(), error);
  return !name.empty();
}

// Saves what the session keeps: Q7.CFG, and the reference file when a module changed the
// index list. Returns the exit status.
int saveSettings(Module& m) {
  try {
    // Q7.CFG belongs to the program directory, so that directory is made current before the file
    // is written.
    useProgramDirectory(m);
    writeConfiguration(m);
    // Both images come from referenceImage, so equal index fields give equal text and the
    // reference file stays untouched. A Failure from writeConfiguration skips this step too.
    if (referenceImage(m.block) != m.block.session.referenceAtStart) updateReference(m);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "q7: the settings were not saved: %s\n",
                 escapeControls(trapMessage(failure.code, failure.location)).c_str());
    return kExitNotSaved;
  }
  return kExitDone;
}

// The console is null when a session started with --module ends. An open one is shut down before
// saving, so that a message about unsaved settings goes to the restored terminal. The session is
// ended whether or not the save worked.
int endOfSession(Module& m, std::unique_ptr<Console>& console, const std::string& handover) {
  if (console) console->shutdown();
  const int status = saveSettings(m);
  endSession(handover);
  return status;
}

// Starts the module in place of this program; returns a notice when that failed.
std::string startModuleProgram(Module& m, std::unique_ptr<Console>& console,
                               const std::string& handover, const ModuleEntry& entry) {
  m.block.startOption = entry.startOption;
  const std::string program = programBeside(std::string(entry.program));
  ProgramSwitch start(m, console, handover, consoleOptionsOf(m.block.session, 0));
  start(program);
  return "Cannot start " + std::string(entry.program) + ": " + start.failure;
}

// The messages of the session's start: one is shown on the menu until the next key, several
// on a screen of their own first.
int runMenu(Module& m, std::unique_ptr<Console>& console, const std::string& handover,
            const std::vector<std::string>& startMessages = {}) {
  // Exactly one message becomes the first notice; with two or more the notice starts empty, as
  // they get their own screen.
  std::string notice = startMessages.size() == 1 ? startMessages.front() : "";
  try {
    if (startMessages.size() > 1) showStartMessages(m, startMessages);
    for (;;) {
      // Checked again on every round, since the menu's own choices can make or delete the search
      // list. A pending notice is shown in preference to this message.
      const std::string stale = refreshSearchListState(m);
      const MenuChoice choice =
          chooseFromMainMenu(m, m.block.session.menuEntry, notice.empty() ? stale : notice);
      // Cleared before the switch, because the cases below may set the notice for the next round.
      notice.clear();
      switch (choice.action) {
        case MenuChoice::Action::exit: return endOfSession(m, console, handover);
        case MenuChoice::Action::startModule:
          notice = startModuleProgram(m, console, handover, choice.module);
          break;
        case MenuChoice::Action::searchRecords: searchRecords(m); break;
        case MenuChoice::Action::clearSearchList: notice = clearSearchList(m); break;
      }
    }
  } catch (const KeyScriptExhausted&) {
    // Unlike Exit, this path saves no settings.
    console->shutdown();
    endSession(handover);
    return kExitScriptRanOut;
  } catch (const TerminationRequested& stop) {
    // The terminal session is ending: saved as on Exit, then ended by the signal.
    endOfSession(m, console, handover);
    endByTerminationSignal(stop.signal);
  }
}

// m.console only borrows the console: the returned pointer owns it and has to stay alive while m
// is used. On failure m.console is left as it was.
std::unique_ptr<Console> openSessionConsole(Module& m, std::string& error) {
  std::unique_ptr<Console> console =
      openConsole(consoleOptionsOf(m.block.session, m.block.session.keysUsed), error);
  if (console) m.console = console.get();
  return console;
}

// A new session: the database opened, the block filled, the menu or the module started.
int startSession(const CommandLine& line) {
  removeAbandonedSessions();
  Module m;
  m.programName = "Q7MAIN";
  setMainMenuDefaults(m.block);
  std::vector<std::string> warnings;
  std::string error;
  char programDrive = 'P';
  // The drives come before the database, because without a database argument its name is read from
  // Q7.CFG on the program drive.
  if (!setUpDrives(line, m.drives, programDrive, warnings, error)) return refuse(error);
  m.block.programDrive = std::string(1, programDrive) + ":";
  m.block.programPath = "\\";

  fs::path database;
  std::string name;
  DataLocation location;
  // The order matters: the name and the location are both derived from the path found first, and
  // the first failure leaves its message in error.
  if (!databasePath(line, m, database, error) || !databaseNameOf(database, name, error) ||
      !locateDatabase(fs::absolute(database).parent_path(), m.drives, location, error)) {
    return refuse(error);
  }
  m.block.databaseName = name;
  m.block.dataDrive = location.dataDrive;
  m.block.dataPath = location.dataPath;

  engine::RecordManager rm;
  const std::string hostPath = fs::absolute(database).lexically_normal().string();
  if (!openSessionDatabase(rm, hostPath, m.block, error))
    return refuse(engine::namedAsGiven(error, database.string()));
  removeLeftoverReplacements(m, hostPath);
  // Needs the field table that openSessionDatabase put in the block, since the key equations are
  // compiled against it.
  loadIndexList(m, rm, warnings);
  if (std::string stale = refreshSearchListState(m); !stale.empty()) warnings.push_back(stale);
  loadPrinterSettings(m);
  int lockFd = -1;
  // The record manager's work ends here. The lock's descriptor goes into the session, so that the
  // block carries it to the program that takes over.
  if (rm.handOverDatabase(lockFd) != engine::kStatusOk) return refuse(rm.errorMessage());

  SessionState& session = m.block.session;
  session.headless = line.headless;
  // Made absolute because the current directory changes during a session, as in saveSettings. An
  // empty name stays empty and means that no file was given.
  session.keysFile = line.keysFile.empty() ? "" : fs::absolute(line.keysFile).string();
  session.screensFile = line.screensFile.empty() ? "" : fs::absolute(line.screensFile).string();
  session.moduleOnly = line.module;
  session.lockFd = lockFd;
  session.databaseHostPath = hostPath;
  // Taken after loadIndexList, so an index left out at the start does not count as a change, and
  // its entry in the reference file is not dropped for that reason alone.
  session.referenceAtStart = referenceImage(m.block);
  saveSessionDrives(m.drives, session);

  std::string handover;
  // Made late, so that the refusals above have no directory to clean up; the failure returns below
  // call endSession first.
  if (!makeSessionDirectory(handover, error)) return refuse(error);
  // Warnings go out before the terminal is taken, and are shown on the menu as well.
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "q7: %s\n", escapeControls(warning).c_str());
  std::unique_ptr<Console> console = openSessionConsole(m, error);
  if (!console) {
    endSession(handover);
    return refuse(error);
  }
  if (!line.module.empty()) {
    // A return from this call means that the module did not start, so the session is closed and
    // refused. The dereference relies on line.module being a name that moduleByName knows.
    const std::string notice = startModuleProgram(m, console, handover, *moduleByName(line.module));
    console->shutdown();
    endSession(handover);
    return refuse(notice);
  }
  return runMenu(m, console, handover, warnings);
}

// A module has returned with the block.
int resumeSession(const std::string& handover) {
  Module m;
  m.programName = "Q7MAIN";
  std::string error;
  if (!loadHandover(handover, m.block, error)) return refuse(error);
  // The letters come from the block, not from the drives file or options, so DOS paths keep their
  // meaning throughout the session.
  mapSessionDrives(m.block.session, m.drives);
  std::unique_ptr<Console> console;
  // After a --module run there is no menu to show, so the settings are saved without opening a
  // console.
  if (!m.block.session.moduleOnly.empty()) return endOfSession(m, console, handover);
  console = openSessionConsole(m, error);
  if (!console) {
    endSession(handover);
    return refuse(error);
  }
  return runMenu(m, console, handover);
}

}  // namespace

int runMainMenu(int argc, const char* const* argv) {
  CommandLine line;
  std::string error;
  if (!host::loadFaultsFromEnvironment(error)) return refuse(error);
  if (!parseCommandLine(argc, argv, line, error)) {
    std::fprintf(stderr, "q7: %s\nTry 'q7 --help' for more information.\n",
                 escapeControls(error).c_str());
    return kExitBadStart;
  }
  if (line.help || line.version) {
    std::fputs(line.help ? helpText().c_str() : versionText().c_str(), stdout);
    // The flush shows whether the text could be written: with standard output on a full disk the
    // status is 1, not 0.
    return std::fflush(stdout) == 0 ? kExitDone : kExitNotSaved;
  }
  // Last stop for exceptions, such as the filesystem_error that fs::absolute can throw when called
  // without an error_code; they end as a one-line message and the status of a bad start.
  try {
    return line.handover.empty() ? startSession(line) : resumeSession(line.handover);
  } catch (const std::exception& e) {
    return refuse(std::string("internal error: ") + e.what());
  } catch (const Failure& failure) {
    return refuse(trapMessage(failure.code, failure.location));
  }
}

}  // namespace q7::mainmenu
