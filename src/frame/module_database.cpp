#include "frame/module_database.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "expr/equation.h"
#include "expr/tables.h"
#include "base/failure.h"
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
  const std::string& code = m.block.indexEquations[index];
  // Without a compiled equation the record manager keys an index whose expression is a
  // plain field name from that field, and refuses writes to any other.
  if (code.empty()) return {};
  auto context = std::make_shared<ExprContext>();
  context->tables = tablesFromHandover(m.block);
  const std::size_t recordLength = static_cast<std::size_t>(std::max(0, m.block.recordLength));
  return [context, code, recordLength](const char* recordImage, std::string& key) {
    try {
      context->record.setImage(std::string_view(recordImage, recordLength));
      EvalResult result;
      evaluateEquation(code, *context, result);
      if (result.error != kEvalOk) return false;
      if (result.type == 'N' || result.type == 'D') {
        key.assign(sizeof(double), '\0');
        std::memcpy(key.data(), &result.number, sizeof(double));
      } else {
        key = result.text;
      }
      return true;
    } catch (const Failure&) {
      return false;  // a key that overflows cannot be built
    }
  };
}

void openBlockIndex(Module& m, int index) {
  engine::RecordManager& rm = *m.recordManager;
  const int slot = index - 1;
  const HostPath host = indexHostPath(m, index);
  if (host.error != 0) raiseFailure(host.error);
  const std::string path = host.path.string();
  withRetry(m, [&] { return rm.openIndex(slot, path); });
  withRetry(m, [&] { return rm.attachKeyBuffer(slot, m.block.keyBuffers[index]); });
  rm.setCaseSensitivity(slot, (m.block.indexFlags[index] & 4) != 0 ? 1 : 0);
  if (engine::KeyBuilder builder = keyBuilderOf(m, index)) {
    withRetry(m, [&] { return rm.setKeyBuilder(slot, std::move(builder)); });
  }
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
