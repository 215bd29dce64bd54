// Paper movement on demand, and the screen shown after printer output.
#pragma once

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// F1 and F2 on the Printer Setup and End of Session screens: open deviceName, write an
// empty line (feedLine) or finish a page as endPage does without the sheet pause and
// without counting (ejectPage), close. A device that cannot be opened beeps.
void feedLine(Module& m, OutputChannel& out);
void ejectPage(Module& m, OutputChannel& out);

// "E n d   o f   S e s s i o n": F1 and F2 move the paper, F10, Esc or the abort key return.
void showEndOfSession(Module& m, OutputChannel& out);

}  // namespace q7
