// Indexes that the session left out because their files are write-protected
// (SessionState::protectedIndexFiles): nothing keeps them current, so a run that would
// change the data one of them covers is refused before it starts, and the index stays
// right for when its file is writable again.
#pragma once

#include <string>
#include <vector>

#include "frame/module.h"

namespace q7 {

// The file of the first such index whose key reads one of fields (1..fieldCount), or any
// record at all (its key reads the deletion mark, or cannot be told); empty when none does.
std::string protectedIndexCovering(const HandoverBlock& b, const std::vector<int>& fields);

// When a run that writes records and changes fields would change what such an index
// covers: says so on rows 24 and 25, naming its file and what to do, waits for Enter and
// returns true. The caller then leaves the run unstarted.
bool refusedForProtectedIndex(Module& m, const std::vector<int>& fields);

}  // namespace q7
