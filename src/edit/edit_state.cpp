/*
 * Turns places in the order shown into record numbers, with or without a stored list, and writes
 * the last change back.
 */
#include "edit/edit_state.h"

#include "frame/kit.h"
#include "records/record_ops.h"

namespace q7 {

EditState::EditState(Module& module) : m(module), offsets(fieldOffsetsOf(module.block)) {
  context.tables = tablesFromHandover(module.block);
}

uint32_t EditState::count() const {
  return recordOrder ? records::recordCount(m) : static_cast<uint32_t>(order.size());
}

uint32_t EditState::recnoAt(uint32_t place) const { return recordOrder ? place + 1 : order[place]; }

bool undoLastChange(EditState& state) {
  Module& m = state.m;
  SavedChange change = state.lastChange;
  if (change.recno == 0) {
    beep(m);
    return false;
  }
  bool deleted = false;
  if (records::readRecord(m, change.recno, deleted) != kStatusOk) return false;
  if (change.added) {
    // An added record is not removed; it keeps the image just read and gets the deletion mark.
    change.deleted = true;
  } else {
    records::recordBuffer(m) = change.image;
  }
  if (records::writeRecordWithMark(m, change.recno, change.deleted) != kStatusOk ||
      records::writeHeldRecords(m) != kStatusOk)
    return false;
  // Cleared only after both writes succeed, so a failed undo can be repeated.
  state.lastChange = {};
  return true;
}

}  // namespace q7
