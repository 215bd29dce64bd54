#include "select/walker.h"

#include "frame/kit.h"
#include "records/record_ops.h"
#include "select/key_forms.h"
#include "select/primary_key.h"
#include "select/search_list.h"

namespace q7 {

namespace {

bool searchListSelected(const Module& m) { return m.block.searchListState == 1; }

// Positions the primary index for the walk: forward just before the first entry at or
// after startKey, reversed just after the last entry that carries startKey.
void positionIndex(Module& m, const RangeSelection& range, const IndexDescription& index) {
  records::keyBuffer(m, index.slot) = keyOfIndexForm(range.startKey, index.shape);
  uint32_t recno = 0;
  records::seekKey(m, index.slot, recno);
  if (range.direction < 0) {
    const std::optional<std::string> start = keyUnderCursor(m, index, recno);
    if (!start) return;
    while (stepIndex(m, index.slot, true, recno)) {
      const std::optional<std::string> key = keyUnderCursor(m, index, recno);
      if (!key || compareIndexForms(*key, *start, index.shape) != 0) break;
    }
    return;
  }
  if (!stepIndex(m, index.slot, false, recno)) records::indexTop(m, index.slot);
}

// The record numbers of an index range, from the positioned cursor to the entry of
// endRecord or the end of the index.
void collectIndexRange(Module& m, const RangeSelection& range, int slot, RecordWalker& walker) {
  walker.indexRecords.clear();
  walker.indexPosition = 0;
  const bool forward = walker.walkMode == kWalkIndexForward;
  uint32_t recno = 0;
  while (stepIndex(m, slot, forward, recno)) {
    walker.indexRecords.push_back(recno);
    if (recno == range.endRecord) break;
  }
}

// The next record number in record order, passing over numbers beyond the last record; false
// when no record of the range is left.
bool stepRecordOrder(const Module& m, const RangeSelection& range, RecordWalker& walker) {
  const int64_t count = m.block.recordCount;
  int64_t next = static_cast<int64_t>(walker.currentRecord) + range.direction;
  if (next < 1) return false;
  if (next > count) {
    if (range.direction > 0) return false;
    // Reversed from beyond the last record: the range goes on at the last record unless it
    // ends before reaching it.
    if (range.endRecord > count && range.endRecord <= next) return false;
    next = count;
    if (next < 1) return false;
  }
  walker.currentRecord = static_cast<uint32_t>(next);
  return true;
}

// The next record number of the walk; false when the walk stops here.
bool stepWalk(Module& m, RangeSelection& range, RecordWalker& walker) {
  switch (walker.walkMode) {
    case kWalkSearchList: {
      const std::optional<uint32_t> record = nextSearchListEntry(range, walker);
      if (!record) abandonBadSearchList(m);
      walker.currentRecord = *record;
      return true;
    }
    case kWalkRecordOrder: return stepRecordOrder(m, range, walker);
    default:
      if (walker.indexPosition >= walker.indexRecords.size()) return false;
      walker.currentRecord = walker.indexRecords[walker.indexPosition++];
      return true;
  }
}

bool excludedByMode(int mode, bool deleted) {
  return (mode == kModeNotDeleted && deleted) || (mode == kModeDeleted && !deleted);
}

// What every walk starts from, whatever it walks.
void resetWalk(RecordWalker& walker) {
  walker.endReached = false;
  walker.looksEveryRecord = false;
  walker.indexRecords.clear();
  walker.indexPosition = 0;
}

}  // namespace

void beginWalk(Module& m, RangeSelection& range, RecordWalker& walker) {
  resetWalk(walker);
  if (searchListSelected(m)) {
    if (!openSearchList(m, range, walker)) abandonBadSearchList(m);
    return;
  }
  if (m.block.primaryIndex < 1 || m.block.primaryIndex > m.block.indexCount) {
    walker.walkMode = kWalkRecordOrder;
    const int64_t before = static_cast<int64_t>(range.startRecord) - range.direction;
    walker.currentRecord = before < 0 ? 0 : static_cast<uint32_t>(before);
    return;
  }
  const IndexDescription index = describeIndex(m, m.block.primaryIndex);
  walker.walkMode = range.direction < 0 ? kWalkIndexReverse : kWalkIndexForward;
  positionIndex(m, range, index);
  collectIndexRange(m, range, index.slot, walker);
}

void beginTableWalk(const Module& m, RangeSelection& range, RecordWalker& walker) {
  range.mode = kModeAll;
  range.direction = +1;
  range.startRecord = 1;
  range.endRecord = m.block.recordCount;
  resetWalk(walker);
  walker.walkMode = kWalkRecordOrder;
  walker.currentRecord = 0;
}

namespace {

int stepToNextRecord(Module& m, RangeSelection& range, RecordWalker& walker, RecordValues& values) {
  const bool keyPressed = walker.looksEveryRecord ? keyAvailable(m) : keyAvailableDuringRun(m);
  if (keyPressed && readKey(m) == keys::kEsc) return 1;
  for (;;) {
    if (walker.endReached) return 1;
    if (!stepWalk(m, range, walker)) {
      walker.endReached = true;
      return 1;
    }
    const uint32_t recno = walker.currentRecord;
    if (recno == range.endRecord) walker.endReached = true;
    if (walker.walkMode == kWalkRecordOrder &&
        ((range.direction > 0 && recno == m.block.recordCount) ||
         (range.direction < 0 && recno == 1)))
      walker.endReached = true;
    // A number that names no record (a search list's 0, or one past the end) is a failed read
    // like any other: the record manager error screen says so, and Exit leaves the run.
    bool deleted = false;
    const int status = records::readRecord(m, recno, deleted);
    if (!succeeded(status)) return 1;
    if (excludedByMode(range.mode, deleted)) continue;
    walker.deleted = deleted;
    walker.image.assign(records::recordBuffer(m));
    values.setImage(walker.image);
    values.currentRecord = static_cast<uint16_t>(recno);
    values.deleted = deleted;
    m.block.currentRecord = static_cast<uint16_t>(recno);
    return 0;
  }
}

}  // namespace

int nextRecord(Module& m, RangeSelection& range, RecordWalker& walker, RecordValues& values) {
  const int result = stepToNextRecord(m, range, walker, values);
  // The search list is closed as soon as the walk needs no more of it.
  if (result != 0 || walker.endReached) leaveWalk(walker);
  return result;
}

void leaveWalk(RecordWalker& walker) { closeFile(walker.searchList.file); }

}  // namespace q7
