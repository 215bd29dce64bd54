// The browse: one record a row from row 3 with its record number and deletion mark, the
// fields in columns as wide as they are shown, a bar on the current record, and the keys
// that move through the records, open the record form and mark records for deletion.
#pragma once

#include <string>

#include "edit/edit_state.h"

namespace q7 {

inline constexpr int kBrowseFirstRow = 3;
inline constexpr int kBrowseRows = 20;

// A field as the browse shows it, in the column's width: a date with its separators, a
// memo as "memo" when it has a text and "----" when not.
std::string browseText(const EditState& state, int field, std::string_view stored);
// The record number, its mark and the fields from firstField on, cut at column 80.
std::string browseLine(EditState& state, uint32_t recno, bool deleted);

// The bar on the record, when the order holds it.
void placeOn(EditState& state, uint32_t recno);

// Runs the browse until Esc, which leaves for the main menu.
[[noreturn]] void runBrowse(EditState& state);

}  // namespace q7
