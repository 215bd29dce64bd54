// Failures that no local trap takes travel as a Failure exception up to the module-wide
// error trap, which shows its one-line message and returns to the main menu. The code is
// the error number that the trap classifies (DOS error numbers, 6 for numeric overflow);
// the location is the program location shown after "[in line: ", the source line where
// the failure was raised.
#pragma once

#include <string>
#include <utility>

namespace q7 {

struct Failure {
  int code = 0;
  int location = 0;
  std::string where;  // the file and the place in it the failure concerns, when known
};

// The default argument takes the caller's line (both compilers in use support the builtin;
// the clang of the fuzz build has no std::source_location).
[[noreturn]] inline void raiseFailure(int code, int location = __builtin_LINE()) {
  throw Failure{code, location, {}};
}

// A failure about a place in a file (a damaged line): the trap shows where after its message.
[[noreturn]] inline void raiseFailureAt(int code, std::string where,
                                        int location = __builtin_LINE()) {
  throw Failure{code, location, std::move(where)};
}

// Thrown to leave the module for the main menu (chainToMainMenu). The program's main catches
// it after everything has unwound, saves the hand-over block and starts the main menu.
struct LeaveModule {};

}  // namespace q7
