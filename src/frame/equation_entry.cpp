/*
 * Alternates between the field editor and the two pickers, carrying text, cursor and start mode in
 * the caller's entry, so the next round resumes where the last one stopped.
 */
#include "frame/equation_entry.h"

#include <algorithm>

#include "frame/kit.h"

namespace q7 {

Key editEquation(Module& m, PickerMemory& pickers, EquationEntry& entry) {
  const KeyTable& t = m.block.keyTable;
  for (;;) {
    setPosition(m, entry.row, entry.column);
    const FieldEdit edit = editField(m, entry.text, entry.maxLength, entry.position, entry.start);
    entry.text = edit.text;
    entry.position = edit.position;
    if (edit.key != t.function[1] && edit.key != t.function[2]) return edit.key;
    const PickedItem picked = edit.key == t.function[1]
                                  ? pickFieldName(m, pickers, entry.text, entry.position)
                                  : pickFunction(m, pickers, entry.text, entry.position);
    // An insertion can overrun the limit, so the tail is cut and the cursor held inside: with
    // maxLength 254, 250 characters plus "RECCOUNT()" lose the last 6.
    entry.text = picked.text.substr(0, static_cast<std::size_t>(entry.maxLength));
    entry.position = std::min(picked.position, entry.maxLength);
    entry.start = EntryStart::continuing;
  }
}

}  // namespace q7
