// What keeps an output from starting, told on the message rows: a printer or listing file
// that cannot be opened (which device or file, and why), and a driver code list holding a
// code that is no character (which driver file, which line).
#pragma once

#include <string>

#include "frame/module.h"
#include "output/output_channel.h"

namespace q7 {

// Empty when every code list of the block's driver decodes; else the message naming the
// driver file and the line of the first list that does not ("Printer driver Q7.PTA line
// 12: ...").
std::string driverCodeProblem(const Module& m);

// The message for an open of the channel's device that failed with the DOS error.
std::string openFailureMessage(const Module& m, const OutputChannel& out, int error);

// The message on row 24 in the error pair with a beep, "Press Enter" on row 25, then both
// rows cleared.
void showOutputProblem(Module& m, const std::string& message);

}  // namespace q7
