// The letter run, the whole life of the form letter module: the letter file, the range,
// the destination and (for the printer and a file) the margins, each screen walked back
// with Esc to the one before; then one letter per record of the range, and the way back to
// the main menu.
//
// Per record: for the printer the record number at the bottom right; the letter file read
// (a file that is missing by now ends the run with "ERROR:  Missing/Invalid Form Letter");
// page and line numbers from 1 and the top margin; the letter printed; on the screen "Press
// Enter to Continue" (anything but Enter ends the run), for the printer and a file the page
// ended. Every way out of a started run puts the primary index of the module's start back
// and, for the printer and a file, ends the open line and closes the output.
#pragma once

#include "frame/module.h"
#include "output/start_time.h"

namespace q7 {

void runLetters(Module& m, const StartTime& start);

}  // namespace q7
