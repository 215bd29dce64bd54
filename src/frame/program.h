// The common runner of every program of the suite, and the pieces of a session that the
// main menu shares with it.
//
// A module program is started as `NAME --handover FILE`. The runner loads the hand-over
// block from FILE, opens the console as the session asks (terminal, or headless with the
// session's key script from where the last program left it), maps the session's drives,
// has the module's database opened (the record manager adopts it with the inherited lock and
// re-opens the block's indexes), runs the module's start steps and its body, and on every way out
// leaves for the main menu: the body's LeaveModule, a Failure through trapErrors, or the
// body's end. Leaving saves the block (with the keys used so far) and starts `q7 --handover
// FILE` in place of this program; a failed start shows the disk prompt and tries again.
// A headless key script that runs out ends the program with status 3 after the last
// screen dump. The terminal is restored on every way out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/module.h"
#include "platform/console.h"

namespace q7 {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadStart = 2;      // a bad option, a missing or damaged file
inline constexpr int kExitScriptRanOut = 3;  // headless: the key script ran out

using ModuleBody = std::function<void(Module&)>;

// A module program as the runner needs it: what it is called, its own first steps once its
// database is open (the module-wide error trap is already in place), and its body, which
// shows its menu and leaves for the main menu.
struct ModuleProgram {
  std::string name;       // "Q7CALC": the name the main menu and the screens know it by
  ModuleBody startSteps;  // may be empty
  ModuleBody body;
};

// The module's side of the session's database (records/module_database.h gives it): open
// before the start steps, and again after a failed start of the main menu; handOver before
// the main menu starts, and before the program ends by a signal.
struct ModuleDatabase {
  ModuleBody open;
  ModuleBody handOver;
};

// The whole life of a module program; returns its exit status when it does not start the
// main menu in its place.
int runModule(int argc, char** argv, const ModuleProgram& program, const ModuleDatabase& database);

// Session pieces.
ConsoleOptions consoleOptionsOf(const SessionState& session, std::size_t scriptOffset);
void mapSessionDrives(const SessionState& session, DriveMap& drives);
void saveSessionDrives(const DriveMap& drives, SessionState& session);
// The host path of a program of the suite: beside the running program.
std::string programBeside(const std::string& name);

// Starts program with `--handover handoverPath` in place of this process, after saving the
// block (keys used so far, drives) and handing the terminal back. Returns only when that
// failed; the console is then usable again (m.console may have been replaced).
struct ProgramSwitch {
  ProgramSwitch(Module& module, std::unique_ptr<Console>& programConsole, std::string handover,
                ConsoleOptions consoleOptions)
      : m(module),
        console(programConsole),
        handoverPath(std::move(handover)),
        options(std::move(consoleOptions)) {}
  Module& m;
  std::unique_ptr<Console>& console;
  std::string handoverPath;
  ConsoleOptions options;             // to open the console again after a failed start
  std::function<void()> beforeStart;  // e.g. write back open indexes
  std::function<void()> afterFailedStart;
  // The program started is the session's last: a headless console writes its exit dump.
  bool sessionEndsThere = false;
  std::string failure;  // why the last start failed
  void operator()(const std::string& program);
};

// Removes the hand-over file and the session directory made for it.
void endSession(const std::string& handoverPath);

}  // namespace q7
