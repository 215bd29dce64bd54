// Turning what a terminal sends into keys. ncurses decodes the sequences its terminal
// description names (KEY_* codes, and extended names such as kLFT5 registered at start-up);
// the escape-sequence table covers the common xterm, rxvt and Linux console sequences that a
// description may lack. Everything is table-driven.
#pragma once

#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace q7 {

// The key of an ncurses KEY_* code with a fixed meaning, or an empty key.
Key keyFromCursesCode(int code);
// The terminal capabilities ("kLFT5", ...) whose ncurses codes are assigned at run time, and
// the keys they stand for.
struct ExtendedKeyName {
  const char* capability;
  Key key;
};
const std::vector<ExtendedKeyName>& extendedKeyNames();
// The key of an escape sequence without its leading ESC ("[1;5D", "OP", "e"), or an empty
// key when the table does not know it.
Key keyFromEscapeSequence(std::string_view afterEsc);
// Whether afterEsc is a whole escape sequence: a CSI sequence ended by its final byte, "O"
// and one character, or one other character.
bool escapeSequenceComplete(std::string_view afterEsc);
// The key of a typed character: Backspace (127 or 8) is Bksp, CR and LF are Enter, a
// non-ASCII character is its CP437 byte; empty when it has none.
Key keyFromTypedCharacter(char32_t ch);

}  // namespace q7
