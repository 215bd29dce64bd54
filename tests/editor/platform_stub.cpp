// Weak stand-in for the platform's clock, so that these tests link before it is in the
// library; the library's definition takes its place once it is there.
#include "platform/clock.h"

namespace q7 {

__attribute__((weak)) DateTime nowLocal() { return {}; }

}  // namespace q7
