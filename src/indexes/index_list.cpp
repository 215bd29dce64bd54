/*
 * Keeps the index list of the hand-over block in step with the record manager's slots, where index
 * k occupies slot k - 1. The slot fields of an index must be set before startListedIndex or
 * openListedIndex uses them, and closeGap keeps the numbering unbroken when one is removed. The
 * indexes left out of the session live in separate parallel arrays, read through leftOutIndexes
 * and rewritten by forgetLeftOut. PendingIndex undoes a half-made entry if the module is left too
 * early.
 */
#include "indexes/index_list.h"

#include <vector>

#include "base/failure.h"
#include "frame/database_paths.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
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
  // The key buffer is assigned only after success, so a refused expression or key length leaves
  // the slot without one.
  if (status != kStatusOk) return status;
  b.keyBuffers[at] = index;
  records::equipBlockIndex(m, index);
  return status;
}

void closeListedIndex(Module& m, int index) {
  records::closeIndex(m, index - 1);
  m.block.keyBuffers[static_cast<std::size_t>(index)] = 0;
  // Closing any index, not just the primary one, falls back to record number order; a caller that
  // wants another order must set it afterwards.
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

// Index must already be closed. With four indexes and index 2 removed, index 4 moves to place 2
// and the count becomes 3; when the last one is removed nothing moves.
void closeGap(Module& m, int index) {
  HandoverBlock& b = m.block;
  const int last = b.indexCount;
  const bool move = index != last;
  if (move) {
    // Closed under its old number first, because the record manager's slot and the key buffer both
    // follow from that number.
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

// Sets an empty cleanup rather than restoring an earlier one, so these guards are not meant to be
// nested.
CleanupOnLeave::~CleanupOnLeave() { setAbortCleanup(m, {}); }

PendingIndex::PendingIndex(Module& m, int index, std::function<void()> also)
    : onLeave(m, [&b = m.block, index, also = std::move(also)] {
        // Once the count includes the index it belongs to the list, so a later failure, such as in
        // saving the list, must not delete its file or empty its slot.
        if (b.indexCount >= index) return;
        if (also) also();
        clearIndexSlot(b, index);
      }) {}

std::vector<LeftOutIndex> leftOutIndexes(const HandoverBlock& b) {
  const SessionState& s = b.session;
  std::vector<LeftOutIndex> left;
  for (std::size_t i = 0; i < s.leftOutIndexNames.size(); ++i)
    if (!s.leftOutIndexNames[i].empty())
      left.push_back({s.leftOutIndexNames[i], s.leftOutReasons[i], s.leftOutFlags[i]});
  return left;
}

std::string damagedLabel(const LeftOutIndex& index) { return "DAMAGED: " + index.reason; }

bool isLeftOut(const HandoverBlock& b, std::string_view name) {
  const std::string wanted = upperCase(name);
  for (const std::string& left : b.session.leftOutIndexNames)
    if (!left.empty() && upperCase(left) == wanted) return true;
  return false;
}

void forgetLeftOut(HandoverBlock& b, std::string_view name) {
  const std::string wanted = upperCase(name);
  std::vector<LeftOutIndex> left = leftOutIndexes(b);
  std::erase_if(left, [&](const LeftOutIndex& l) { return upperCase(l.name) == wanted; });
  SessionState& s = b.session;
  // All places are emptied and the survivors written back from the front, so names, reasons and
  // flags stay aligned without gaps: A, B, C without B becomes A, C and an empty place.
  s.leftOutIndexNames.fill("");
  s.leftOutReasons.fill("");
  s.leftOutFlags.fill(0);
  for (std::size_t i = 0; i < left.size() && i < s.leftOutIndexNames.size(); ++i) {
    s.leftOutIndexNames[i] = left[i].name;
    s.leftOutReasons[i] = left[i].reason;
    s.leftOutFlags[i] = left[i].flags;
  }
}

int indexesNamed(const HandoverBlock& b) {
  return b.indexCount + static_cast<int>(leftOutIndexes(b).size());
}

std::string leftOutFilePath(const Module& m, const std::string& name) {
  const HostPath host = resolvePath(m.drives, m.block.dataDrive + m.block.dataPath + name + ".NDX");
  if (host.error != 0) raiseFailure(host.error);
  return host.path.string();
}

void setPrimaryIndex(Module& m, int index, std::string_view expression) {
  m.block.primaryIndex = index;
  // The label is at most the first 20 characters of the expression; for index 0 it is empty
  // whatever expression is passed.
  m.block.primaryIndexLabel =
      index == 0 ? std::string() : std::string(expression.substr(0, kLabelLength));
}

}  // namespace q7
