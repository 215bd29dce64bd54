// The range screen: before every run over records the user chooses the access order (F9),
// the mode, the direction and the first and last record of the range, as record numbers or
// as key values of the primary index. The same screen serves every module's runs; the
// caller gives the first part of the title.
#pragma once

#include <string_view>

#include "expr/equation.h"
#include "frame/module.h"
#include "select/range_selection.h"

namespace q7 {

// Shows the screen with the title prefix + "   R a n g e". True when the user confirmed with
// F10: the range is filled and the walk begun (positioned before the first record). False
// after Esc, with recordsToProcess -1. range.mode carries over from the previous screen;
// context is the evaluator's state the key values are evaluated in.
bool showRangeScreen(Module& m, std::string_view titlePrefix, RangeSelection& range,
                     RecordWalker& walker, ExprContext& context);

}  // namespace q7
