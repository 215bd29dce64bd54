#include "frame/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "base/failure.h"
#include "base/handover_file.h"
#include "engine/record_manager.h"
#include "frame/error_trap.h"
#include "frame/startup.h"
#include "platform/dos_error.h"
#include "platform/escaped_text.h"
#include "platform/host_file.h"

namespace q7 {

namespace {

namespace fs = std::filesystem;

// The error number shown for a failure that is no DOS error.
constexpr int kInternalError = 51;

int badStart(const std::string& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), escapeControls(message).c_str());
  return kExitBadStart;
}

// The module's own work, up to the moment it leaves for the main menu. Every way out of the
// module ends here; the failure trap's own failures (a key script running out aside) leave
// too, since after the trap there is no way back into the module.
void runBody(Module& m, const ModuleProgram& program, const ModuleDatabase& database) {
  try {
    try {
      database.open(m);
      if (program.startSteps) program.startSteps(m);
      program.body(m);
      returnToMainMenu(m);
    } catch (const std::bad_alloc&) {
      throw Failure{dos::kOutOfMemory, 0, {}};
    } catch (const std::exception&) {
      // A fault of the program itself: shown as an internal error, the way out is the same.
      throw Failure{kInternalError, 0, {}};
    }
  } catch (const LeaveModule&) {
  } catch (const Failure& failure) {
    try {
      trapErrors(m, failure);
    } catch (const LeaveModule&) {
    } catch (const Failure&) {
    }
  }
}

// After a start that failed, the module's database is adopted again for whatever the disk
// prompt leads to; its failures wait for the next start.
void reopenAfterFailedStart(Module& m, const ModuleDatabase& database) {
  try {
    database.open(m);
  } catch (const LeaveModule&) {
  } catch (const Failure&) {
  }
}

}  // namespace

ConsoleOptions consoleOptionsOf(const SessionState& session, std::size_t scriptOffset) {
  ConsoleOptions options;
  options.headless = session.headless;
  options.keysFile = session.keysFile;
  options.screensFile = session.screensFile;
  options.scriptOffset = scriptOffset;
  return options;
}

void mapSessionDrives(const SessionState& session, DriveMap& drives) {
  for (int i = 0; i < 26; ++i) {
    if (session.driveRoots[i].empty()) continue;
    std::string error;
    // A directory that went away since leaves its drive without a disk.
    if (drives.mapDrive(static_cast<char>('A' + i), session.driveRoots[i], error) &&
        !session.driveCurrentDirs[i].empty()) {
      drives.currentDirs[i] = session.driveCurrentDirs[i];
    }
  }
  drives.currentDrive = session.currentDrive;
}

void saveSessionDrives(const DriveMap& drives, SessionState& session) {
  for (int i = 0; i < 26; ++i) {
    session.driveRoots[i] = drives.roots[i].string();
    session.driveCurrentDirs[i] = drives.roots[i].empty() ? "" : drives.currentDirs[i];
  }
  session.currentDrive = drives.currentDrive;
}

std::string programBeside(const std::string& name) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return name;
  return (self.parent_path() / name).string();
}

void ProgramSwitch::operator()(const std::string& program) {
  if (beforeStart) beforeStart();
  m.block.session.keysUsed = console->scriptOffset();
  saveSessionDrives(m.drives, m.block.session);
  std::string error;
  if (saveHandover(handoverPath, m.block, error)) {
    // A terminal is handed back before the next program takes it; a headless console has
    // nothing to hand back and writes its dumps as it goes, and its exit dump when the
    // session ends with the program started.
    const bool terminal = !options.headless || sessionEndsThere;
    if (terminal) console->shutdown();
    std::fflush(nullptr);
    // Asked to end on the way: the session ends here, as it would in the program started.
    if (int sig = terminationSignal()) throw TerminationRequested{sig};
    const std::string flag = "--handover";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(flag.c_str()),
                    const_cast<char*>(handoverPath.c_str()), nullptr};
    ::execv(program.c_str(), argv);
    failure = std::strerror(errno);
    if (terminal) {
      options.scriptOffset = m.block.session.keysUsed;
      std::string consoleError;
      std::unique_ptr<Console> reopened = openConsole(options, consoleError);
      if (!reopened) {
        std::fprintf(stderr, "%s\n", escapeControls(consoleError).c_str());
        std::exit(kExitBadStart);
      }
      reopened->screen = console->screen;
      console->backEnd.reset();
      console = std::move(reopened);
      m.console = console.get();
    }
  } else {
    failure = error;
  }
  if (afterFailedStart) afterFailedStart();
}

void endSession(const std::string& handoverPath) {
  std::error_code ec;
  const fs::path file(handoverPath);
  fs::remove(file, ec);
  const fs::path dir = file.parent_path();
  if (dir.filename().string().rfind("q7-session-", 0) == 0) fs::remove(dir, ec);
}

int runModule(int argc, char** argv, const ModuleProgram& program, const ModuleDatabase& database) {
  const std::string self = argc > 0 ? fs::path(argv[0]).filename().string() : program.name;
  if (argc != 3 || std::string(argv[1]) != "--handover") {
    return badStart(self, "usage: " + self + " --handover FILE (started by q7; try q7 --module)");
  }
  const std::string handoverPath = argv[2];
  Module m;
  m.programName = program.name;
  std::string error;
  if (!host::loadFaultsFromEnvironment(error)) return badStart(self, error);
  if (!loadHandover(handoverPath, m.block, error)) return badStart(self, error);
  mapSessionDrives(m.block.session, m.drives);

  const ConsoleOptions options = consoleOptionsOf(m.block.session, m.block.session.keysUsed);
  std::unique_ptr<Console> console = openConsole(options, error);
  if (!console) return badStart(self, error);
  m.console = console.get();

  engine::RecordManager recordManager;
  m.recordManager = &recordManager;
  try {
    runBody(m, program, database);
    ProgramSwitch toMainMenu(m, console, handoverPath, options);
    toMainMenu.beforeStart = [&] { database.handOver(m); };
    toMainMenu.afterFailedStart = [&] { reopenAfterFailedStart(m, database); };
    toMainMenu.sessionEndsThere = !m.block.session.moduleOnly.empty();
    startMainMenu(m, programBeside("q7"), std::ref(toMainMenu));
  } catch (const KeyScriptExhausted&) {
    m.console->shutdown();
    endSession(handoverPath);
    return kExitScriptRanOut;
  } catch (const TerminationRequested& stop) {
    // The terminal session is ending: the database's open indexes are written back before
    // the program ends by the signal, so they agree with the data file.
    try {
      database.handOver(m);
    } catch (const Failure&) {
    } catch (const LeaveModule&) {
    }
    m.console->shutdown();
    endSession(handoverPath);
    endByTerminationSignal(stop.signal);
  }
}

}  // namespace q7
