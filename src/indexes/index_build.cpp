#include "indexes/index_build.h"

#include <cstring>

#include "engine/record_manager.h"
#include "expr/equation.h"
#include "expr/tables.h"
#include "records/record_ops.h"

namespace q7 {

void fillIndex(Module& m, int index, const std::function<void(uint16_t)>& shown) {
  engine::RecordManager& rm = *m.recordManager;
  const HandoverBlock& b = m.block;
  const auto k = static_cast<std::size_t>(index);
  const int slot = index - 1;
  const std::string& code = b.indexEquations[k];
  const char type = static_cast<char>(b.indexKeyTypes[k]);
  const bool numeric = type == 'N' || type == 'D';
  const std::size_t length = numeric ? sizeof(double) : static_cast<std::size_t>(b.indexKeyLengths[k]);
  ExprContext context;
  context.tables = tablesFromHandover(b);
  EvalResult result;
  for (uint32_t r = 1; r <= b.recordCount; ++r) {
    bool deleted = false;
    records::readRecord(m, r, deleted);
    context.record.setImage(rm.recordBuffer(0));
    context.record.currentRecord = static_cast<uint16_t>(r);
    context.record.deleted = deleted;
    evaluateEquation(code, context, result);
    std::string& key = rm.keyBuffer(slot);
    if (numeric) {
      const double value = result.error == kEvalOk ? result.number : 0;
      key.assign(sizeof(double), '\0');
      std::memcpy(key.data(), &value, sizeof(double));
    } else {
      key = result.error == kEvalOk ? result.text : std::string();
      key.resize(length, ' ');
    }
    records::addKey(m, slot, r);
    shown(static_cast<uint16_t>(r));
  }
}

}  // namespace q7
