// Weak stand-in for the module frame's way out, so that these tests link before the error
// trap is in the library.
#include "frame/error_trap.h"

namespace q7 {

__attribute__((weak)) void abortToMainMenu(Module&) { throw LeaveModule{}; }

}  // namespace q7
