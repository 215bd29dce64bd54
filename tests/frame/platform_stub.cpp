// Weak stand-ins for platform routines that are not in the library yet, so that the frame's
// tests link; the library's definitions take precedence once they are there.
#include "platform/clock.h"

namespace q7 {

__attribute__((weak)) DateTime nowLocal() { return {}; }

}  // namespace q7
