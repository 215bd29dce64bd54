// q7db index: builds an .NDX from a key equation, one key per record (records marked for
// deletion included). A character key is as long as the longest result, at most 100.
#include <cstdio>

#include "engine/record_manager.h"
#include "equation_keys.h"
#include "expr/equation.h"
#include "table_lock.h"
#include "verbs.h"

namespace q7db {

namespace eng = q7::engine;

int runIndex(const Args& args) {
  if (args.size() != 3) return badArgument("usage: q7db index FILE.DBF EQUATION FILE.NDX");
  TableLock lock;
  std::string lockError;
  if (!lockTable(args[0], false, lock, lockError)) return badArgument(lockError);
  eng::RecordManager rm;
  if (rm.openDatabase(args[0], eng::OpenFor::reading) != eng::kStatusOk) return badArgument(rm.errorMessage());
  std::string evalError;
  EquationKeys keys = equationKeys(rm.fields(), rm.recordCount(), args[1], eng::kMaxKeyLength, &evalError);
  if (!keys.build) {
    std::printf("%s\n", keys.error.c_str());
    return 1;
  }
  const bool numeric = keys.type == 'N' || keys.type == 'D';
  if (keys.type == 'M') {
    std::printf("eval error: a memo cannot be a key\n");
    return 1;
  }
  // The keys of every record: first to learn the key length, then to enter them.
  std::vector<std::string> all(rm.recordCount() + std::size_t{1});
  std::size_t length = 1;
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    bool deleted = false;
    if (rm.readRecord(0, r, deleted) != eng::kStatusOk) return badArgument(rm.errorMessage());
    keys.context->record.currentRecord = static_cast<uint16_t>(r > 65535 ? 65535 : r);
    keys.context->record.deleted = deleted;
    if (!keys.build(rm.recordBuffer().data(), all[r])) {
      std::printf("record %u: %s\n", r, evalError.c_str());
      return 1;
    }
    if (!numeric) length = std::max(length, std::min<std::size_t>(*keys.resultLength, eng::kMaxKeyLength));
  }
  const int keyLength = numeric ? 8 : static_cast<int>(length);
  const std::string& ndx = args[2];
  if (rm.createIndex(ndx, args[1], keyLength, numeric ? 'N' : 'C') != eng::kStatusOk ||
      rm.openIndex(0, ndx) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    rm.keyBuffer(0) = all[r];
    rm.keyBuffer(0).resize(static_cast<std::size_t>(keyLength), ' ');
    if (rm.addKey(0, r) != eng::kStatusOk) return badArgument(rm.errorMessage());
  }
  if (rm.closeIndex(0) != eng::kStatusOk) return badArgument(rm.errorMessage());
  std::printf("type: %c\nlength: %d\nentries: %u\n", keys.type, keyLength, rm.recordCount());
  return 0;
}

}  // namespace q7db
