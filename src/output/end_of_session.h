// The screen shown after printer output.
#pragma once

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// "E n d   o f   S e s s i o n": F1 and F2 move the paper (paper_feed.h), F10, Esc or the
// abort key return.
void showEndOfSession(Module& m, OutputChannel& out);

}  // namespace q7
