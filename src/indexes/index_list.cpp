#include "indexes/index_list.h"

#include "base/failure.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/database_paths.h"
#include "indexes/index_state.h"
#include "records/module_database.h"
#include "records/record_ops.h"
#include "select/primary_key.h"

namespace q7 {

namespace {

constexpr std::size_t kLabelLength = 20;

}  // namespace

std::string indexExpression(Module& m, int index) { return describeIndex(m, index).expression; }

std::string indexFilePath(const Module& m, int index) {
  const HostPath host = indexHostPath(m, index);
  if (host.error != 0) raiseFailure(host.error);
  return host.path.string();
}

bool isListed(const HandoverBlock& b, std::string_view name) {
  const std::string wanted = upperCase(name);
  for (int k = 1; k <= b.indexCount && k <= kMaxIndexes; ++k)
    if (upperCase(b.indexNames[static_cast<std::size_t>(k)]) == wanted) return true;
  return false;
}

void openListedIndex(Module& m, int index) {
  m.block.keyBuffers[static_cast<std::size_t>(index)] = index;
  records::openBlockIndex(m, index);
}

int startListedIndex(Module& m, int index, const std::string& expression) {
  HandoverBlock& b = m.block;
  const auto at = static_cast<std::size_t>(index);
  const std::string path = indexFilePath(m, index);
  // "Unique only" is kept in the file itself, as other tools read it: the header says unique
  // and the file lists the first record of each key. Unique with exceptions keeps every record.
  const bool unique = (b.indexFlags[at] & index_flags::kDuplicatesMask) == index_flags::kUniqueOnly;
  const int status = records::newIndex(m, index - 1, path, expression, b.indexKeyLengths[at],
                                       b.indexKeyTypes[at], unique);
  if (status != kStatusOk) return status;
  b.keyBuffers[at] = index;
  records::equipBlockIndex(m, index);
  return status;
}

void closeListedIndex(Module& m, int index) {
  records::closeIndex(m, index - 1);
  m.block.keyBuffers[static_cast<std::size_t>(index)] = 0;
  setPrimaryIndex(m, 0, "");
}

void clearIndexSlot(HandoverBlock& b, int index) {
  const auto k = static_cast<std::size_t>(index);
  b.indexNames[k].clear();
  b.indexEquations[k].clear();
  b.indexKeyTypes[k] = 0;
  b.indexKeyLengths[k] = 0;
  b.indexFlags[k] = 0;
  b.keyBuffers[k] = 0;
}

void closeGap(Module& m, int index) {
  HandoverBlock& b = m.block;
  const int last = b.indexCount;
  const bool move = index != last;
  if (move) {
    closeListedIndex(m, last);
    const auto to = static_cast<std::size_t>(index), from = static_cast<std::size_t>(last);
    b.indexNames[to] = b.indexNames[from];
    b.indexEquations[to] = b.indexEquations[from];
    b.indexKeyTypes[to] = b.indexKeyTypes[from];
    b.indexKeyLengths[to] = b.indexKeyLengths[from];
    b.indexFlags[to] = b.indexFlags[from];
  }
  clearIndexSlot(b, last);
  b.indexCount = last - 1;
  // The list is saved before the moved index opens again: should that fail and the user
  // leave the module, the reference file still names exactly the indexes of the list.
  saveIndexList(m);
  if (move) openListedIndex(m, index);
}

CleanupOnLeave::CleanupOnLeave(Module& module, std::function<void()> cleanup) : m(module) {
  setAbortCleanup(m, std::move(cleanup));
}

CleanupOnLeave::~CleanupOnLeave() { setAbortCleanup(m, {}); }

PendingIndex::PendingIndex(Module& m, int index, std::function<void()> also)
    : onLeave(m, [&b = m.block, index, also = std::move(also)] {
        if (b.indexCount >= index) return;
        if (also) also();
        clearIndexSlot(b, index);
      }) {}

void setPrimaryIndex(Module& m, int index, std::string_view expression) {
  m.block.primaryIndex = index;
  m.block.primaryIndexLabel = index == 0 ? std::string() : std::string(expression.substr(0, kLabelLength));
}

}  // namespace q7
