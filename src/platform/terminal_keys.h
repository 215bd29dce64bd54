// Turning what a terminal sends into keys. ncurses decodes the sequences its terminal
// description names (KEY_* codes, and extended names such as kLFT5 registered at start-up);
// the escape-sequence table covers the common xterm, rxvt and Linux console sequences that a
// description may lack. Everything is table-driven.
#pragma once

#include <functional>
#include <optional>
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
// The key of a typed character: Backspace (127 or 8) is Bksp, Ctrl+U the DEL character (the
// field editor's clear-field key, which the PC's Ctrl+Backspace typed), CR and LF are Enter,
// a non-ASCII character is its CP437 byte; empty when it has none.
Key keyFromTypedCharacter(char32_t ch);

// One unit of terminal input as ncurses hands it over: a character, or a key code that it
// decoded itself.
struct TerminalInput {
  bool isCode = false;
  char32_t value = 0;
};
// The unit of input that is already waiting, or none.
using WaitingInput = std::function<std::optional<TerminalInput>()>;
// The key of an ncurses code (the terminal's extended codes included), or an empty key.
using KeyOfCode = std::function<Key(int)>;

// The longest escape sequence kept (after its ESC); a longer one is read to its end and
// dropped.
inline constexpr std::size_t kLongestEscapeSequence = 16;

// The keys that the unit `first` starts, reading what follows it from `waiting` as far as it
// needs: ESC alone is Esc; ESC before a key that ncurses decoded is Esc and that key (F10:
// Alt+F10); ESC e is Alt+E; ESC and another character is Esc and that character; ESC [ or
// ESC O starts a sequence, which is its key, or nothing when the table does not know it. A
// mouse report (ESC [ M and three bytes, or ncurses' mouse code and the three bytes) gives
// nothing. A run of ESC bytes is as many Esc keys. A loop, bounded by the input only.
std::vector<Key> decodeTerminalInput(TerminalInput first, const WaitingInput& waiting,
                                     const KeyOfCode& codeKey);

}  // namespace q7
