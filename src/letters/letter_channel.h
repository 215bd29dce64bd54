// The letter run's side of the output channel: what the letter printer writes goes to the
// channel, and is mirrored on the screen for the printer and file destinations. The channel
// keeps both until its next block is written (pending_output.h), so that neither costs a
// system call or a screen update per line; the run has them written and shown before each
// of its own prompts and waits for a key, and when the screen is due to be shown again
// (about 30 times a second).
//
// After every counted line end the keyboard is looked at without waiting (single step, the
// print runs' prompt of record_run.h): Esc or the abort key end the run, any other key brings
// up the single-step prompt. On a terminal the look is made at most every 20 ms, since each one
// asks the terminal; a headless key script is looked at after every line. The clock for both is
// read every 16 lines.
#pragma once

#include <chrono>
#include <string>

#include "frame/module.h"
#include "letters/letter_output.h"
#include "output/output_channel.h"
#include "output/page_output.h"
#include "select/record_run.h"

namespace q7 {

// Thrown to end the run from inside a letter (Esc or the abort key at a look or a prompt).
struct LetterRunEnded {};

struct LetterChannel {
  Module* m = nullptr;
  OutputChannel* out = nullptr;
  PageModel pages;             // the run's page layout as the page model counts it
  RecordRun* run = nullptr;    // single step, its prompt, and the flush before a key is read
  bool lookEveryLine = false;  // headless
  std::chrono::steady_clock::time_point lastLook{};
  std::chrono::steady_clock::time_point lastRefresh{};
  int linesSinceClock = 0;  // the clock is read every few lines only
};

void openLetterChannel(LetterChannel& c, Module& m, OutputChannel& out, const PageLayout& layout,
                       RecordRun& run);
// The sink the letter printer writes to.
LetterSink letterSinkOf(LetterChannel& c);
// Has everything printed so far written, then shown on the screen.
void flushLetterChannel(LetterChannel& c);
// Drops the mirrored text not shown yet (the screen is about to be cleared).
void dropMirror(LetterChannel& c);

}  // namespace q7
