#include "records/module_database.h"

#include <string>
#include <utility>

#include "base/failure.h"
#include "engine/record_manager.h"
#include "expr/record_key.h"
#include "frame/database_paths.h"
#include "records/retry.h"

namespace q7::records {

namespace {

constexpr uint32_t kKeyedEvery = 255;

// While a rebuild runs, the slot's builder also reports the records it keys, every 256th
// (reporting each record would cost more than keying it); the plain builder is put back on
// every way out.
struct CountingBuilder {
  engine::RecordManager& rm;
  int slot;
  engine::KeyBuilder plain;
  CountingBuilder(engine::RecordManager& manager, int s, engine::KeyBuilder builder,
                  const std::function<void(uint32_t)>& keyed)
      : rm(manager), slot(s), plain(std::move(builder)) {
    rm.setKeyBuilder(
        slot, [this, &keyed](const engine::KeyRecord& record, int keyLength, std::string& key) {
          if ((record.recno & kKeyedEvery) == 0) keyed(record.recno);
          return plain(record, keyLength, key);
        });
  }
  ~CountingBuilder() { rm.setKeyBuilder(slot, plain); }
  CountingBuilder(const CountingBuilder&) = delete;
  CountingBuilder& operator=(const CountingBuilder&) = delete;
};

}  // namespace

bool equipBlockIndex(Module& m, int index) {
  engine::RecordManager& rm = *m.recordManager;
  const int slot = index - 1;
  withRetry(m, [&] { return rm.attachKeyBuffer(slot, m.block.keyBuffers[index]); });
  rm.setCaseSensitivity(slot, (m.block.indexFlags[index] & 4) != 0 ? 1 : 0);
  engine::KeyBuilder builder = indexKeyBuilder(m.block, index);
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

bool rebuildBlockIndex(Module& m, int index, const std::function<void(uint32_t)>& keyed) {
  engine::RecordManager& rm = *m.recordManager;
  const int slot = index - 1;
  engine::KeyBuilder plain = indexKeyBuilder(m.block, index);
  if (!plain) return false;
  const CountingBuilder counting(rm, slot, std::move(plain), keyed);
  return withRetry(m, [&] { return rm.rebuildIndex(slot); }) == kStatusOk;
}

void openModuleDatabase(Module& m) {
  if (m.recordManager == nullptr) return;
  const SessionState& session = m.block.session;
  withRetry(
      m, [&] { return m.recordManager->adoptDatabase(session.databaseHostPath, session.lockFd); });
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

int runModule(int argc, char** argv, const ModuleProgram& program) {
  return q7::runModule(argc, argv, program, {openModuleDatabase, handOverModuleDatabase});
}

}  // namespace q7::records
