#include "verbs.h"

namespace q7db {

int runDump(const Args&) { return badArgument("dump is not available yet"); }
int runKeys(const Args&) { return badArgument("keys is not available yet"); }
int runCheck(const Args&) { return badArgument("check is not available yet"); }
int runCreate(const Args&) { return badArgument("create is not available yet"); }

}  // namespace q7db
