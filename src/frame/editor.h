// The field editor: every typed input of the suite goes through editText. It edits a text of
// fixed maximum length in place on the screen, optionally under a template whose fixed
// characters the user cannot overwrite, and returns when the user presses a key it does not
// handle itself (Enter, Esc, Tab, the arrows up and down, the function keys, ...), so that
// the caller decides what the key means.
//
// Templates: one character per position. A blank or an underscore is an editable position, a
// vertical bar a fixed blank, anything else a fixed character; positions beyond the end of
// the template are editable. Fixed characters are filled in as the cursor passes them, so the
// cursor always rests on an editable position.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/module.h"

namespace q7 {

// The display adapter settings of the hand-over block. They are accepted for the sake of the
// callers and ignored: the screen is a cell buffer, there is no video memory to guard.
struct DisplaySettings {
  int snowCheck = 0;
  int videoSegment = 0xB800;
  int videoStatusPort = 0x3DA;
};

struct EditRequest {
  DisplaySettings display;
  int row = 1;  // first cell of the field
  int column = 1;
  int foreground = 7;
  int background = 0;
  int length = 1;  // maximum length of the text, 1 to 255
  // Cells shown per line. Not scrolling: a window smaller than the length lays the field
  // out in lines of window cells one under the other; otherwise the field runs on from the
  // start column and continues at column 1 of the next row. Scrolling: the one-line window.
  int window = 0;
  bool scrolling = false;
  int position = 0;         // cursor position in the text, from 0
  std::string initialText;  // cut to the maximum length
  std::string fieldTemplate;
  // When given, a typed character stays only when accepts(text, position) holds for the text
  // with it in place at position; otherwise the beep sounds and the text stays as it was.
  std::function<bool(std::string_view text, int position)> accepts;
};

struct EditResult {
  std::string text;  // trailing blanks removed, never the character at position 0
  int length = 0;
  int position = 0;  // cursor position at exit
  int exitKey = 0;   // Key::code of the key that ended the edit
};

// The template for a field of length positions: '_' for an editable position, the fixed
// character (a blank for "|") otherwise.
std::string normaliseTemplate(std::string_view fieldTemplate, int length);

EditResult editText(Module& m, const EditRequest& request);

struct FieldEdit {
  std::string text;
  Key key;
  int position = 0;  // the cursor's position in the text when the edit ended
};

// How an entry starts: afresh, where the first key typed at position 0 replaces the text; or
// going on with the text and cursor of an edit that a key, an error message or a picker
// interrupted, where typing edits the text wherever the cursor is.
enum class EntryStart : uint8_t { fresh, continuing };

// Edits text (at most maxLength characters) at the kit's current row and column in the
// normal pair: no template, not scrolling, the cursor at position (0 on a fresh entry: the
// first key typed replaces the text). Left and Right at the edges of the field continue the
// edit; the abort key leaves for the main menu. The colour pair in use before the call is
// restored.
FieldEdit editField(Module& m, std::string_view text, int maxLength, int position = 0,
                    EntryStart start = EntryStart::fresh);
// editField over a whole request: a template, a window that scrolls, colours of its own.
FieldEdit editFieldWith(Module& m, EditRequest request, EntryStart start = EntryStart::fresh);
// editField until the exit key is Enter, Esc or F10; any other exit key beeps and starts the
// edit again from text.
FieldEdit editUntilDone(Module& m, std::string_view text, int maxLength);

}  // namespace q7
