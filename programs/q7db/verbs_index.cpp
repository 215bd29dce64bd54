#include "verbs.h"

namespace q7db {

int runIndex(const Args&) { return badArgument("index is not available yet"); }

}  // namespace q7db
