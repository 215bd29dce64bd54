/*
 * Ties the letter printer's sink to the output channel, with a LetterChannel holding the pointers
 * and timing state that the handlers share. openLetterChannel must run before the sink is used,
 * since the handlers follow those pointers unchecked. The sink and the run's showPrinted callback
 * hold the LetterChannel by reference, so it must outlive both and stay where it is.
 */
#include "letters/letter_channel.h"

#include "frame/kit.h"
#include "output/pending_output.h"

namespace q7 {

namespace {

constexpr auto kRefreshInterval = std::chrono::milliseconds(33);
constexpr auto kLookInterval = std::chrono::milliseconds(20);
constexpr int kLinesPerClockReading = 16;

void write(LetterChannel& c, std::string_view text, bool lineEnd) {
  Module& m = *c.m;
  OutputChannel& out = *c.out;
  if (lineEnd) {
    printLine(m, out, text);
  } else {
    printText(m, out, text);
  }
  mirrorText(m, out, text);
  if (lineEnd) mirrorLineEnd(m, out);
}

constexpr StepPrompt kSingleStep{"Single step  ", false, false};

// After a counted line end: a look at the keyboard, or the single-step prompt.
void lookAtKeyboard(LetterChannel& c) {
  // The exception passes out through the sink's countLine and so through the code that called it,
  // which ends a letter part way.
  if (!printRunGoesOn(*c.m, *c.run)) throw LetterRunEnded{};
}

void lineCounted(LetterChannel& c) {
  countLine(*c.m, *c.out, c.pages);
  bool look = c.lookEveryLine || c.run->singleStep;
  // Neither interval is tested between clock readings, so on slow output a refresh or look can
  // come later than its interval.
  if (++c.linesSinceClock >= kLinesPerClockReading) {
    c.linesSinceClock = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - c.lastRefresh >= kRefreshInterval) {
      c.lastRefresh = now;
      // The flush comes first, so that the refresh has the pending text to show.
      flushLetterChannel(c);
      c.m->console->refreshIfDue();
    }
    if (now - c.lastLook >= kLookInterval) {
      c.lastLook = now;
      look = true;
    }
  }
  if (look) lookAtKeyboard(c);
}

// The page is filled before it ends when it ends with empty lines, so that they come before
// the sheet pause too.
void eject(LetterChannel& c) {
  Module& m = *c.m;
  OutputChannel& out = *c.out;
  if (out.destination != Destination::screen && c.pages.countsLines &&
      m.block.printer.ejectType == 0)
    fillPage(m, out);
  nextPage(m, out, c.pages);
}

}  // namespace

void openLetterChannel(LetterChannel& c, Module& m, OutputChannel& out, const PageLayout& layout,
                       RecordRun& run) {
  c.m = &m;
  c.out = &out;
  c.pages = pagesOf(layout);
  c.run = &run;
  run.singleStep = false;
  run.stepPrompt = kSingleStep;
  // Gets pending output written and shown before the run waits for a key.
  run.showPrinted = [&c] { flushLetterChannel(c); };
  c.lookEveryLine = m.block.session.headless;
}

LetterSink letterSinkOf(LetterChannel& c) {
  LetterSink sink;
  sink.write = [&c](std::string_view text, bool lineEnd) { write(c, text, lineEnd); };
  // Goes straight to the channel without write(), so these bytes are not mirrored here.
  sink.channel = [&c](std::string_view bytes) { printText(*c.m, *c.out, bytes); };
  sink.countLine = [&c] { lineCounted(c); };
  sink.eject = [&c] { eject(c); };
  // Read at the time of the call, so it follows page changes.
  sink.pageNumber = [&c] { return c.out->pageNumber; };
  return sink;
}

void flushLetterChannel(LetterChannel& c) { flushOutput(*c.m, *c.out); }

// The argument type selects the overload for an OutputChannel; this is no recursion.
void dropMirror(LetterChannel& c) { dropMirror(*c.out); }

}  // namespace q7
