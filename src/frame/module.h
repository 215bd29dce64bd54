// The module-wide state every routine of a program shares: the hand-over block, the console,
// the drives, the screen kit's cursor state and the record manager.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/handover.h"
#include "platform/console.h"
#include "platform/drives.h"

namespace q7 {

namespace engine {
class RecordManager;
}

// The screen kit's current state: writers take their place and colours from here, and every
// writer that prints text advances the column by the length of the text.
struct KitState {
  int row = 1;
  int column = 1;
  ColourPair colour;
  std::string text;
  int count = 0;
};

struct Module {
  std::string programName;  // "Q7CALC", ...
  HandoverBlock block;
  Console* console = nullptr;
  DriveMap drives;
  KitState kit;
  engine::RecordManager* recordManager = nullptr;
  bool menuAttemptMade = false;  // chainToMainMenu's first attempt through menuDrive
  std::function<void()> abortCleanup;  // what abortToMainMenu closes first

  // Set by startModule for the modules that use them.
  std::string todayText;   // Q7LETTRP, Q7FORMP: today as "YYYYMMDD"
  std::string hourText;    // Q7LETTRP, Q7FORMP: the hour of the start, two digits
  std::string minuteText;  // Q7LETTRP, Q7FORMP: the minute of the start, two digits
  std::array<int, kMaxFields + 1> fieldOffsets{};  // Q7CALC: field k's place in the record
  int entryMode = 0;                               // Q7CALC: the startOption it was given
};

}  // namespace q7
