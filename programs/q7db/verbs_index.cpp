// q7db index: builds an .NDX from a key equation, one key per record (records marked for
// deletion included). A character key is as long as the longest result, at most 100. The
// keys are those every program makes (expr/record_key.h); the index is filled by the record
// manager's rebuild, as the main menu fills an index it rebuilds.
#include <algorithm>
#include <cstdio>

#include "engine/record_manager.h"
#include "expr/record_key.h"
#include "key_equation.h"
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
  if (rm.openDatabase(args[0], eng::OpenFor::reading) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  KeyEquation equation = keyEquation(rm, args[0], args[1]);
  if (equation.code.empty()) {
    std::printf("%s\n", equation.error.c_str());
    return 1;
  }
  if (equation.type == 'M') {
    std::printf("eval error: a memo cannot be a key\n");
    return 1;
  }
  const bool numeric = equation.type == 'N' || equation.type == 'D';
  // Every key once, before the file is made: a record whose key cannot be built is reported
  // and leaves no index behind; a character key gets the length of the longest result.
  std::size_t length = 1;
  std::string key, error;
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    bool deleted = false;
    if (rm.readRecord(0, r, deleted) != eng::kStatusOk) return badArgument(rm.errorMessage());
    if (!equationKey(equation, {r, deleted, rm.recordBuffer()}, eng::kMaxKeyLength, key, error)) {
      std::printf("record %u: %s\n", r, error.c_str());
      return 1;
    }
    if (!numeric)
      length =
          std::max(length, std::min<std::size_t>(equation.result.text.size(), eng::kMaxKeyLength));
  }
  const int keyLength = numeric ? 8 : static_cast<int>(length);
  const std::string& ndx = args[2];
  // The new index lists none of the records yet, which open index notes (status 8).
  auto opened = [](int status) { return status == eng::kStatusOk || status == eng::kStatusNote; };
  if (rm.createIndex(ndx, args[1], keyLength, numeric ? 'N' : 'C') != eng::kStatusOk ||
      !opened(rm.openIndex(0, ndx)) ||
      rm.setKeyBuilder(0, q7::recordKeyBuilder(equation.code, equation.context.tables)) !=
          eng::kStatusOk ||
      rm.rebuildIndex(0) != eng::kStatusOk || rm.closeIndex(0) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  std::printf("type: %c\nlength: %d\nentries: %u\n", equation.type, keyLength, rm.recordCount());
  return 0;
}

}  // namespace q7db
