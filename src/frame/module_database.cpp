#include "frame/module_database.h"

#include "base/failure.h"
#include "expr/record_key.h"
#include "expr/tables.h"
#include "platform/dos_error.h"
#include "platform/drives.h"

namespace q7 {

HostPath indexHostPath(const Module& m, int index) {
  const std::string& name = m.block.indexNames[index];
  // The name comes from the reference file: only a plain DOS name names a file beside the
  // database.
  if (!isDosBaseName(name)) return HostPath{{}, dos::kPathAccessError};
  return resolvePath(m.drives, m.block.dataDrive + m.block.dataPath + name + ".NDX");
}

engine::KeyBuilder keyBuilderOf(const Module& m, int index) {
  // Without a compiled equation there is no builder, and the record manager refuses writes
  // to that index.
  return recordKeyBuilder(m.block.indexEquations[index], tablesFromHandover(m.block));
}

bool equipBlockIndex(Module& m, int index) {
  engine::RecordManager& rm = *m.recordManager;
  const int slot = index - 1;
  withRetry(m, [&] { return rm.attachKeyBuffer(slot, m.block.keyBuffers[index]); });
  rm.setCaseSensitivity(slot, (m.block.indexFlags[index] & 4) != 0 ? 1 : 0);
  engine::KeyBuilder builder = keyBuilderOf(m, index);
  if (!builder) return false;
  withRetry(m, [&] { return rm.setKeyBuilder(slot, builder); });
  return true;
}

void openBlockIndex(Module& m, int index) {
  engine::RecordManager& rm = *m.recordManager;
  const int slot = index - 1;
  const HostPath host = indexHostPath(m, index);
  if (host.error != 0) raiseFailure(host.error);
  const std::string path = host.path.string();
  withRetry(m, [&] { return rm.openIndex(slot, path); });
  if (!equipBlockIndex(m, index)) return;
  // An index left lagging by an earlier program of the session (its write-back failed) is
  // built again here. When only writing it fails, the index in memory is right and its
  // marker stays: the write-back at the hand-over reports the failure.
  if (rm.indexMayLag(slot)) rm.rebuildIndex(slot);
}

void openModuleDatabase(Module& m) {
  if (m.recordManager == nullptr) return;
  const SessionState& session = m.block.session;
  withRetry(m, [&] {
    return m.recordManager->adoptDatabase(session.databaseHostPath, session.lockFd);
  });
  for (int index = 1; index <= m.block.indexCount && index <= kMaxIndexes; ++index) {
    openBlockIndex(m, index);
  }
}

void handOverModuleDatabase(Module& m) {
  if (m.recordManager == nullptr || !m.recordManager->isOpen()) return;
  try {
    int lockFd = -1;
    withRetry(m, [&] { return m.recordManager->handOverDatabase(lockFd); });
    if (lockFd >= 0) m.block.session.lockFd = lockFd;
  } catch (const LeaveModule&) {
  } catch (const Failure&) {
  }
}

}  // namespace q7
