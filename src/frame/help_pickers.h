// The help lists that can be opened while an equation is typed: the Fieldnames picker (F1)
// and the Functions picker (F2), both shown in a framed list window over the screen. A
// picked item is inserted into the equation at the cursor.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"

namespace q7 {

// Place and size of a list window; the entries are shown in a text area of textWidth cells
// centred in the box.
struct ListWindow {
  int top = 3;
  int left = 30;
  int height = 15;
  int width = 20;
  int textWidth = 18;
};

// A place that does not fit the screen is replaced: a left column of 0 or above 75 becomes
// 30, a top row of 0 or above 20 becomes 3, a width of 0 or past column 80 becomes column 30
// with width 20, a height of 0 or past row 25 becomes row 3 with height 15.
ListWindow correctedWindow(ListWindow window);

// Shows the entries in the window with the cursor on entry start (from 0) and returns the
// chosen entry (from 0), or -1 after Esc. The screen under the box comes back afterwards.
int runListWindow(Module& m, ListWindow window, const std::vector<std::string>& entries, int start);

// What the pickers remember between uses within a module: the last entries chosen, from 1
// (0 before the first choice).
struct PickerMemory {
  int lastField = 0;
  int lastFunction = 0;
};

struct PickedItem {
  std::string text;     // the equation with the item inserted
  int position = 0;     // the cursor after the insertion
  int fieldNumber = 0;  // pickFieldName: the field chosen, from 1; 0 after Esc
};

// The text with item inserted at position: appended at or past the end, in front at 0.
PickedItem insertAtCursor(std::string_view text, int position, std::string_view item);

// F1: one entry per field ("NAME      ,C"); the name of the chosen field is inserted.
PickedItem pickFieldName(Module& m, PickerMemory& memory, std::string_view text, int position);
// F2: the Functions help list; the chosen entry up to its first blank ("ABS(", ".AND.") is
// inserted.
PickedItem pickFunction(Module& m, PickerMemory& memory, std::string_view text, int position);

inline constexpr int kFunctionHelpLines = 72;
const std::array<std::string_view, kFunctionHelpLines>& functionHelpList();

}  // namespace q7
