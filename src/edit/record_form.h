// The record form: the fields of one record one a row, in pages, each edited with the
// field editor; F10 saves the record in one write (a new record is appended as the
// table's last), Esc leaves it unsaved.
#pragma once

#include <cstdint>

#include "edit/edit_state.h"

namespace q7 {

// Edits record recno, or a new record when recno is 0. Returns the number of the record
// saved, 0 when nothing was saved.
uint32_t editRecord(EditState& state, uint32_t recno);

}  // namespace q7
