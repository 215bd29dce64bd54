/*
 * Searches the session's left-out indexes for one that a planned change would make stale;
 * refusedForProtectedIndex turns the name found into a message.
 */
#include "frame/protected_indexes.h"

#include "expr/fields_read.h"
#include "frame/kit.h"

namespace q7 {

std::string protectedIndexCovering(const HandoverBlock& b, const std::vector<int>& fields) {
  const SessionState& s = b.session;
  for (std::size_t i = 0; i < s.protectedIndexFiles.size(); ++i) {
    // File names and equations are paired by position, so an empty name skips its equation too.
    if (s.protectedIndexFiles[i].empty()) continue;
    const FieldsRead read = fieldsReadBy(s.protectedIndexEquations[i]);
    // Tested before the loop so that such a key matches even when fields is empty.
    if (read.wholeRecord) return s.protectedIndexFiles[i];
    for (int field : fields)
      if (read.reads(field)) return s.protectedIndexFiles[i];
  }
  return "";
}

bool refusedForProtectedIndex(Module& m, const std::vector<int>& fields) {
  const std::string file = protectedIndexCovering(m.block, fields);
  if (file.empty()) return false;
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeError(m, "Index " + file + " is write-protected: its key reads the data this run changes.");
  setPosition(m, 25, 1);
  useNormal(m);
  writeText(m, "Make it writable, or de-select it in the index manager.  ");
  beep(m);
  pressEnter(m);
  clearMessageRows(m);
  return true;
}

}  // namespace q7
