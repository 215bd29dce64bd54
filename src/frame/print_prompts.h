// The two prompts a print run answers in the middle of its output, drawn and read here so
// that the output layer's writing code never draws or reads keys itself.
#pragma once

#include "frame/module.h"

namespace q7 {

// "Print device ERROR." on row 24, "Re-try  Exit to Main Menu" on row 25, after the keys
// typed before the failure are dropped and a beep. R, E, Esc or Enter answer, taken in
// capitals, the abort key counting as Exit; other keys are ignored. Rows 24 and 25 and the
// kit's place and colours are put back. True for Retry.
bool askPrintDeviceRetry(Module& m);

// "Any Key" "Next Sheet" alone on row 24 (what the row held is cleared first), waiting for
// the next sheet of paper. False after Esc or the abort key (the prompt stays); any other key
// blanks the prompt and gives true. The kit's place and colours are put back.
bool askForNextSheet(Module& m);

}  // namespace q7
