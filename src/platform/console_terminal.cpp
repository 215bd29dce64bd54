#include "platform/console_back_ends.h"

namespace q7 {

std::unique_ptr<ConsoleBackEnd> openTerminalBackEnd(std::string& error) {
  error = "the terminal console is not available yet";
  return nullptr;
}

}  // namespace q7
