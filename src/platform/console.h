// The console: the screen buffer, the keyboard and the speaker, over one of two back ends.
// The terminal back end (ncursesw) shows the buffer and decodes the terminal's keys; the
// headless back end takes keys from a key script and appends a screen dump each time a
// program waits for a key and once more at exit.
//
// Refresh rule: the buffer is shown whenever a program waits for a key, and at most about
// 30 times a second otherwise (refreshIfDue), so long runs are not slowed by drawing. A long
// run looks at the keyboard at most about every 10 ms (keyAvailableDuringRun).
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/pace.h"
#include "platform/screen.h"

namespace q7 {

enum class Tone : uint8_t { beep, buzz, click };

// Thrown by a waiting key read when a key script has run out; the program ends with exit
// status 3 after its last screen dump. Not a program failure, so no error trap takes it.
struct KeyScriptExhausted {};

// Thrown by the console's key routines after the terminal session was asked to end (SIGTERM,
// SIGHUP), so that the program unwinds, writes back what it holds (open indexes) and then
// ends by the same signal. If it does not get there within a few seconds, the terminal is
// restored and the process ends anyway.
struct TerminationRequested {
  int signal = 0;
};
// The signal that asked the session to end, or 0.
int terminationSignal();
// Ends the process by that signal after the program has cleaned up (the terminal restored).
[[noreturn]] void endByTerminationSignal(int signal);

// The one seam between the programs and the outside: a terminal or a headless run.
class ConsoleBackEnd {
 public:
  virtual ~ConsoleBackEnd() = default;
  // Shows the buffer now.
  virtual void present(const ScreenBuffer& screen) = 0;
  // The next key. With wait false an empty Key means none is waiting. With wait true a
  // headless back end whose script has run out throws KeyScriptExhausted.
  virtual Key nextKey(bool wait) = 0;
  // Called whenever a program is about to wait for a key (headless: appends a dump).
  virtual void waitingForKey(const ScreenBuffer& screen) = 0;
  virtual void sound(Tone tone) = 0;
  // Headless: how many keys of the script have been used, counting those used by earlier
  // programs of the session. Terminal: 0.
  virtual std::size_t keysUsed() const = 0;
  // Restores the terminal (or writes the final dump); safe to call more than once.
  virtual void shutdown(const ScreenBuffer& screen) = 0;
  // Headless: the script's next item is an {Ahead} or {Idle} mark, which a run's look at the
  // keyboard must meet however soon it comes, so that a script stops a run at the same
  // record every time.
  virtual bool marksAhead() const { return false; }
};

struct ConsoleOptions {
  bool headless = false;
  std::string keysFile;  // headless: the key script; empty means standard input
  std::string keysText;  // headless: script text used instead of keysFile (tests)
  bool hasKeysText = false;
  std::string screensFile;  // headless: where dumps are appended; empty means none
  // Keys of the script already used by earlier programs; they are skipped. Standard input is
  // read no further than the keys used, so there the earlier keys are already gone from the
  // stream and nothing is skipped (the count still starts from the offset).
  std::size_t scriptOffset = 0;
};

struct Console {
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  // Shuts the back end down if that has not been done (the terminal is restored, the last
  // dump written), so that leaving by an exception restores the terminal too.
  ~Console();

  ScreenBuffer screen;
  std::unique_ptr<ConsoleBackEnd> backEnd;
  Pace refreshPace{std::chrono::milliseconds(33)};
  Pace keyPace{std::chrono::milliseconds(10)};
  std::vector<Tone> soundsMade;  // every sound asked for, for tests
  Key typedAhead{};              // a key that keyAvailable saw; the next readKey returns it
  uint64_t presentCount = 0;     // how many times the screen has been shown

  // Shows the screen and waits for a key; the key is not echoed. Resize keys are handled
  // here (the screen is shown again) and never returned.
  Key readKey();
  // True when a key is waiting, without reading it. A headless script's keys are typed only
  // when a program waits for one, except where the script marks a key with {Ahead}; each
  // look also uses up one {Idle} mark.
  bool keyAvailable();
  // For a run that asks between its records: keyAvailable, but the keyboard is looked at no
  // more than about every 10 ms (false in between), however often it is asked.
  bool keyAvailableDuringRun();
  // Reads and discards keys until none is waiting.
  void flushKeys();
  // Shows the screen if the last showing is more than about 1/30 s ago (the clock is read
  // only now and then: see pace.h).
  void refreshIfDue();
  void present();
  void sound(Tone tone);
  // Headless: how many script keys have been used so far (handed to the next program).
  std::size_t scriptOffset() const;
  void shutdown();
};

// Opens the console; on failure (no terminal, terminal smaller than 80x25, unreadable or
// malformed key script, unwritable screens file) returns null and sets error to a one-line
// message. A terminal that shrinks below 80x25 later shows a one-line message instead of the
// screen, drops typed keys, and shows the screen again once it is large enough.
std::unique_ptr<Console> openConsole(const ConsoleOptions& options, std::string& error);

}  // namespace q7
