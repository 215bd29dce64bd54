/*
 * Turns a record image into index key bytes by running a compiled equation over it.
 * indexKeyBuilder picks the equation from the block and recordKeyBuilder wraps it in a callable
 * that runs recordKey for each record. That callable keeps one context and one result between
 * calls, and its copies share them, so they must not run at the same time.
 */
#include "expr/record_key.h"

#include <algorithm>
#include <memory>

#include "base/failure.h"
#include "engine/numeric_key.h"

namespace q7 {

int recordKey(std::string_view code, ExprContext& context, const engine::KeyRecord& record,
              int keyLength, EvalResult& result, std::string& key) {
  RecordValues& values = context.record;
  values.setImage(record.image);
  // The language numbers records with 16 bits; databases beyond that are refused on opening.
  values.currentRecord = static_cast<uint16_t>(std::min<uint32_t>(record.recno, 65535));
  values.deleted = record.deleted;
  context.suppressInvert = false;
  evaluateEquation(code, context, result);
  if (result.error != kEvalOk) return result.error;
  if (result.type == 'N' || result.type == 'D') {
    key = engine::numericKey(result.number);
  } else {
    // With a key length of 4, "AB" gains two blanks and "ABCDE" becomes "ABCD"; a negative length
    // counts as 0 and gives an empty key.
    const std::size_t length = static_cast<std::size_t>(std::max(keyLength, 0));
    key.assign(result.text, 0, std::min(result.text.size(), length));
    key.resize(length, ' ');
  }
  return kEvalOk;
}

engine::KeyBuilder recordKeyBuilder(std::string code, ExprTables tables) {
  if (code.empty()) return {};
  auto context = std::make_shared<ExprContext>();
  context->tables = std::move(tables);
  auto result = std::make_shared<EvalResult>();
  return [context, result, code = std::move(code)](const engine::KeyRecord& record, int keyLength,
                                                   std::string& key) {
    try {
      return recordKey(code, *context, record, keyLength, *result, key) == kEvalOk;
    } catch (const Failure&) {
      return false;
    }
  };
}

engine::KeyBuilder indexKeyBuilder(const HandoverBlock& block, int index) {
  if (index < 1 || index > kMaxIndexes) return {};
  return recordKeyBuilder(block.indexEquations[static_cast<std::size_t>(index)],
                          tablesFromHandover(block));
}

}  // namespace q7
