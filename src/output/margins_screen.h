// The "P r i n t e r   M a r g i n s" screen, on which the letter run sets its page layout
// for the printer and file destinations.
//
// Start values: the left margin is the driver's default left margin, top and bottom margins
// 6, the columns 72 - left margin (at least 10). Four entries, each read as a whole number
// (an empty entry keeps the value):
//   top margin     0 to 99; taken when pageLines is 0 or above it; otherwise a beep and the
//                  defaults: bottom 0, top 6 (0 when pageLines is below 6)
//   bottom margin  0 to 99; taken when pageLines is 0 or pageLines - top is above it;
//                  otherwise a beep and bottom 6 (0 when 6 + top is not below pageLines)
//   left margin    0 to 99
//   columns        10 or more
// A value outside its range beeps and is edited again. Up, Down, Enter and the field keys
// move between the entries, wrapping round; F10 accepts, Esc leaves.
#pragma once

#include "frame/module.h"
#include "output/page_output.h"

namespace q7 {

// layout.pageLines must be set. Fills the other fields; true after F10, false after Esc
// (the values entered so far stay in layout).
bool showMarginsScreen(Module& m, PageLayout& layout);

}  // namespace q7
