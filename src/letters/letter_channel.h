// The letter run's side of the output channel: what the letter printer writes is gathered
// and handed to the channel in large pieces, and the text mirrored on the screen (for the
// printer and file destinations) is shown in one go, so that neither costs a system call
// or a screen update per line. Both are handed over (the channel first, so that nothing is
// shown before it is written) whenever the run is about to do anything else with the
// channel or the screen: a page end or start, a prompt, a wait for a key, the end of the
// run; and when the screen is due to be shown again (about 30 times a second).
//
// After every counted line end the keyboard is looked at without waiting (single step): Esc
// or the abort key end the run, any other key brings up the single-step prompt. On a
// terminal the look is made at most every 20 ms, since each one asks the terminal; a
// headless key script is looked at after every line. The clock for both is read every 16
// lines.
#pragma once

#include <chrono>
#include <string>

#include "frame/module.h"
#include "letters/letter_output.h"
#include "output/output_channel.h"
#include "output/page_output.h"

namespace q7 {

// Thrown to end the run from inside a letter (Esc or the abort key at a look or a prompt).
struct LetterRunEnded {};

struct LetterChannel {
  Module* m = nullptr;
  OutputChannel* out = nullptr;
  const PageLayout* layout = nullptr;
  std::string pending;  // for the channel
  std::string shown;    // for the screen
  int shownLineEnds = 0;
  bool screenUsed = false;  // text was shown since the screen was last cleared
  bool singleStep = false;
  bool lookEveryLine = false;  // headless
  std::chrono::steady_clock::time_point lastLook{};
  std::chrono::steady_clock::time_point lastRefresh{};
  int linesSinceClock = 0;  // the clock is read every few lines only
};

void openLetterChannel(LetterChannel& c, Module& m, OutputChannel& out, const PageLayout& layout);
// The sink the letter printer writes to.
LetterSink letterSinkOf(LetterChannel& c);
// Hands everything gathered to the channel, then to the screen.
void flushLetterChannel(LetterChannel& c);
// Drops what was gathered for the screen (the screen is about to be cleared).
void dropMirror(LetterChannel& c);

}  // namespace q7
