// The state of the record editing module beside the hand-over block: where each field
// stands in a record image, the order the browse shows the records in and where it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/record_fields.h"
#include "expr/equation.h"
#include "frame/module.h"

namespace q7 {

// The last write of the session, as F8 takes it back: the record as it was before, or a
// record that was added.
struct SavedChange {
  uint32_t recno = 0;  // 0: nothing to take back
  std::string image;   // the record before the write
  bool deleted = false;
  bool added = false;
};

struct EditState {
  Module& m;
  FieldOffsets offsets;
  // The records in the order shown; empty in record number order, where place p holds
  // record p + 1.
  std::vector<uint32_t> order;
  bool recordOrder = true;
  uint32_t current = 0;  // place of the record under the bar, from 0
  uint32_t top = 0;      // place of the record on row 3
  int firstField = 1;    // the field of the browse's first column after the record number
  ExprContext context;   // calculated fields: the tables of the block, the record of the form
  SavedChange lastChange;

  explicit EditState(Module& module);
  uint32_t count() const;
  uint32_t recnoAt(uint32_t place) const;
};

// F8: the record of the last write back as it was before it (an added record marked for
// deletion), in one write; the beep when there is nothing to take back. True when written.
bool undoLastChange(EditState& state);

}  // namespace q7
