#include "verbs.h"

namespace q7db {

int runCompile(const Args&) { return badArgument("compile is not available yet"); }
int runEval(const Args&) { return badArgument("eval is not available yet"); }

}  // namespace q7db
