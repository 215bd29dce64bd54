// Failures that no local trap takes travel as a Failure exception up to the module-wide
// error trap, which shows its one-line message and returns to the main menu. The code is
// the error number that the trap classifies (DOS error numbers, 6 for numeric overflow);
// the location is the program location shown after "[in line: ", the source line where
// the failure was raised.
#pragma once

#include <source_location>

namespace q7 {

struct Failure {
  int code = 0;
  int location = 0;
};

[[noreturn]] inline void raiseFailure(int code,
                                      std::source_location where = std::source_location::current()) {
  throw Failure{code, static_cast<int>(where.line())};
}

// Thrown to leave the module for the main menu (chainToMainMenu). The program's main catches
// it after everything has unwound, saves the hand-over block and starts the main menu.
struct LeaveModule {};

}  // namespace q7
