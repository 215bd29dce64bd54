/*
 * Translates between the record manager's view of an index and the forms the selection screens
 * work with. describeIndex gives the slot and key shape; keyUnderCursor uses both to turn the
 * slot's key buffer into index form, and stepIndex moves that slot's cursor.
 */
#include "select/primary_key.h"

#include <algorithm>
#include <cstring>

#include "frame/kit.h"
#include "records/record_ops.h"

namespace q7 {

namespace {

constexpr int kCaseSensitiveFlag = 4;
constexpr int kDateKeyFlag = 8;
constexpr std::size_t kMaxExpression = 256;

}  // namespace

std::optional<std::string> keyUnderCursor(Module& m, const IndexDescription& index,
                                          uint32_t& recno) {
  // The call comes before the key buffer is read; with a bad status the buffer is not looked at.
  if (records::currentKey(m, index.slot, recno) != kStatusOk) return std::nullopt;
  return indexFormOfKey(records::keyBuffer(m, index.slot), index.shape);
}

bool stepIndex(Module& m, int slot, bool forward, uint32_t& recno) {
  const int status =
      forward ? records::indexNext(m, slot, recno) : records::indexPrevious(m, slot, recno);
  return status == kStatusOk;
}

IndexDescription describeIndex(Module& m, int index) {
  IndexDescription d;
  d.slot = index - 1;
  int type = 0;
  int length = 0;
  records::indexDescription(m, d.slot, m.block.scratchBuffer, type, length);
  const std::string_view scratch = records::scratchBuffer(m);
  // The expression ends at the first NUL, or after 256 characters if none comes earlier.
  const std::size_t end = std::find(scratch.begin(), scratch.end(), '\0') - scratch.begin();
  d.expression = trimRight(std::string_view(scratch.data(), std::min(end, kMaxExpression)));
  d.shape.length = length;
  const char letter = static_cast<char>(type);
  d.shape.type = (letter == 'N' || letter == 'D') ? letter : 'C';
  // Either date mark overrides the reported type: a 'C' index with flags 12 becomes a
  // case-sensitive 'D'. The bounds check guards the arrays, which are indexed from 1.
  if (index >= 1 && index <= kMaxIndexes &&
      (m.block.indexKeyTypes[index] == 'D' || (m.block.indexFlags[index] & kDateKeyFlag)))
    d.shape.type = 'D';
  if (index >= 1 && index <= kMaxIndexes)
    d.shape.caseSensitive = (m.block.indexFlags[index] & kCaseSensitiveFlag) != 0;
  if (!m.block.dateSeparator.empty()) d.shape.dateSeparator = m.block.dateSeparator[0];
  return d;
}

}  // namespace q7
