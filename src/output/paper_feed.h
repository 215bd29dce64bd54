// Paper movement on demand: F1 and F2 on the Printer Setup and End of Session screens.
#pragma once

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// Open deviceName on a channel of its own (the run's channel stays as it is), write an empty
// line (feedLine) or finish a page as endPage does without the sheet pause and without
// counting (ejectPage), close. A device that cannot be opened beeps.
void feedLine(Module& m, OutputChannel& out);
void ejectPage(Module& m, OutputChannel& out);

}  // namespace q7
