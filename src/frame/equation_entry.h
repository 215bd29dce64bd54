// Typing an equation: the field editor over its text with the Fieldnames (F1) and Functions
// (F2) pickers, whose item goes in at the cursor and the edit goes on. The screens that take
// an equation (an index key, a field calculation, a search condition) decide what the keys
// that leave it mean and whether the equation is accepted.
#pragma once

#include <string>

#include "frame/editor.h"
#include "frame/help_pickers.h"
#include "frame/module.h"

namespace q7 {

struct EquationEntry {
  int row = 1;
  int column = 1;
  int maxLength = 254;
  std::string text;
  int position = 0;  // the cursor in the text
  EntryStart start = EntryStart::fresh;
};

// Edits entry.text at its place until a key other than F1 and F2 leaves the editor; returns
// that key, with the text and the cursor as left. After a picker the same edit goes on
// (continuing: typing does not replace the text).
Key editEquation(Module& m, PickerMemory& pickers, EquationEntry& entry);

}  // namespace q7
