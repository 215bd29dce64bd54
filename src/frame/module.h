// The module-wide state every routine of a program shares: the hand-over block, the console,
// the drives, the screen kit's cursor state and the record manager.
#pragma once

#include <functional>
#include <string>

#include "base/handover.h"
#include "expr/messages.h"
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

// A count that a run shows as it goes (records calculated): drawn at most about every 10 ms
// (kit.h, showRunningCount), so pending holds the count not drawn yet.
struct RunningCount {
  bool pending = false;
  int row = 0;
  int column = 0;
  uint32_t value = 0;
  Pace pace{std::chrono::milliseconds(10)};
};

struct Module {
  std::string programName;  // "Q7CALC", ...
  // The text of a parse error code that has no message of its own.
  ParseFallback parseFallback = ParseFallback::parser;
  HandoverBlock block;
  Console* console = nullptr;
  DriveMap drives;
  KitState kit;
  RunningCount runningCount;
  engine::RecordManager* recordManager = nullptr;
  bool menuAttemptMade = false;        // chainToMainMenu's first attempt through menuDrive
  std::function<void()> abortCleanup;  // what abortToMainMenu closes first
};

}  // namespace q7
