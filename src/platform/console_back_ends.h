// The two console back ends, opened by openConsole.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace q7 {

// Null with error set when the script or the dump file cannot be read or written.
std::unique_ptr<ConsoleBackEnd> openHeadlessBackEnd(const ConsoleOptions& options,
                                                    std::string& error);
// Null with error set when there is no usable terminal or it is smaller than 80x25.
std::unique_ptr<ConsoleBackEnd> openTerminalBackEnd(std::string& error);

}  // namespace q7
