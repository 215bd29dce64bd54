// The run over records that every module's run goes through: the walk of a range (walker.h),
// one record image that the body reads and changes in place (walker.image, with the field
// values over it), the write of a changed record with its deletion mark in one write, the
// running count, the look at the keyboard between records, and the end of the run.
//
// A module gives the loop a body per record. The body reads the image and the values, may
// change the image in place (and the mark, walker.deleted) and says what it did; the loop
// writes a changed record. A body that waits for keys or draws on the screen does so itself.
//
// Between records Esc stops the run, other keys are passed over (walker.h); a record that
// cannot be read (after the record manager error screen) stops it too. Print runs look at the
// keyboard inside the body as well, after each line or page, through printRunGoesOn.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "expr/equation.h"
#include "frame/kit.h"
#include "frame/module.h"
#include "select/range_selection.h"

namespace q7 {

// What a body did with its record.
enum class RecordStep {
  kept,     // nothing to write
  changed,  // the image (or the mark) changed: the record is written
  stop,     // the run ends here; the record is not written
};

// The stop and single-step prompt of a print run, on row 25.
struct StepPrompt {
  std::string_view stepText;    // after "SPACE": what one step prints
  bool clearsRow = false;       // the row is cleared before the prompt is drawn
  bool passesOverKeys = false;  // keys other than the stop keys do not bring up the prompt
};

struct RecordRun {
  RangeSelection& range;
  RecordWalker& walker;  // the record handed out: walker.currentRecord, .deleted, .image
  RecordValues& values;  // the field values over walker.image
  // Where the running count of records handed to the body stands; row 0: no count.
  int countRow = 0;
  int countColumn = 0;
  uint32_t count = 0;
  // Print runs: whether to stop after every line or page, the prompt that stops them, and what
  // has the text printed so far shown before a key is read.
  bool singleStep = false;
  StepPrompt stepPrompt{};
  std::function<void()> showPrinted{};
};

using RecordBody = std::function<RecordStep(RecordRun&)>;

// Hands each record of the walk begun (the range screen began it) to body, writes the changed
// ones, counts them all; then ends the run: the writes finished, the running count drawn, the
// walk left. True when the run went to the end of its range, false when Esc, a failed read or
// the body stopped it.
bool runRecords(Module& m, RecordRun& run, const RecordBody& body);

// After each line or page of a print run. With single step off the keyboard is looked at
// without waiting: no key, go on; Esc or the abort key end the run; another key brings up the
// prompt (unless passesOverKeys). In single step, or on such a key, the prompt waits: Esc or
// the abort key end the run, Enter or F10 switch single step off, the blank key switches it
// on; other keys are ignored. Row 25 is cleared after it. False when the run is to end.
// Inline, since a letter run looks after every line and almost always finds no key.
bool printRunStops(Module& m, RecordRun& run);
inline bool printRunGoesOn(Module& m, RecordRun& run) {
  if (!run.singleStep && !keyAvailable(m)) return true;
  return !printRunStops(m, run);
}

}  // namespace q7
