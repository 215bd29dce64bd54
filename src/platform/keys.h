// Keys as the programs see them. An ordinary key is one character (code 1 to 255); an
// extended key is a NUL followed by the keyboard scan code. As a number (the field editor's
// exit key) an ordinary key is its character code and an extended key is scan code * 256.
// Key scripts and screen tests name keys as {F10}, {CtrlLeft}, ...; keyName and parseKeyScript
// round-trip that text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q7 {

struct Key {
  uint16_t code = 0;  // character code, or scan code * 256; 0 is "no key"

  static constexpr Key character(uint8_t c) { return Key{c}; }
  static constexpr Key extended(uint8_t scan) { return Key{static_cast<uint16_t>(scan << 8)}; }

  constexpr bool empty() const { return code == 0; }
  constexpr bool isExtended() const { return code > 0xFF; }
  constexpr uint8_t ch() const { return isExtended() ? 0 : static_cast<uint8_t>(code); }
  constexpr uint8_t scan() const { return static_cast<uint8_t>(code >> 8); }
  // The key text: one character, or NUL and the scan code.
  std::string text() const;
  static Key fromText(std::string_view text);

  friend constexpr bool operator==(Key a, Key b) { return a.code == b.code; }
};

// True when key is the key bound to a role of the key table; a role without a key matches
// nothing.
constexpr bool matchesRole(Key key, Key role) { return !role.empty() && key == role; }

namespace keys {
// Literal characters.
inline constexpr Key kAbort = Key::character(3);  // Ctrl+C: the terminal runs raw
inline constexpr Key kBackspace = Key::character(8);
inline constexpr Key kTab = Key::character(9);
inline constexpr Key kEnter = Key::character(13);
inline constexpr Key kEsc = Key::character(27);
inline constexpr Key kSpace = Key::character(32);
inline constexpr Key kDelChar = Key::character(127);
// Extended keys by scan code.
inline constexpr Key kShiftTab = Key::extended(0x0F);
inline constexpr Key kAltE = Key::extended(0x12);
inline constexpr Key kF1 = Key::extended(0x3B);
inline constexpr Key kF2 = Key::extended(0x3C);
inline constexpr Key kF3 = Key::extended(0x3D);
inline constexpr Key kF4 = Key::extended(0x3E);
inline constexpr Key kF5 = Key::extended(0x3F);
inline constexpr Key kF6 = Key::extended(0x40);
inline constexpr Key kF7 = Key::extended(0x41);
inline constexpr Key kF8 = Key::extended(0x42);
inline constexpr Key kF9 = Key::extended(0x43);
inline constexpr Key kF10 = Key::extended(0x44);
inline constexpr Key kHome = Key::extended(0x47);
inline constexpr Key kUp = Key::extended(0x48);
inline constexpr Key kPgUp = Key::extended(0x49);
inline constexpr Key kLeft = Key::extended(0x4B);
inline constexpr Key kRight = Key::extended(0x4D);
inline constexpr Key kEnd = Key::extended(0x4F);
inline constexpr Key kDown = Key::extended(0x50);
inline constexpr Key kPgDn = Key::extended(0x51);
inline constexpr Key kIns = Key::extended(0x52);
inline constexpr Key kDel = Key::extended(0x53);
inline constexpr Key kAltF10 = Key::extended(0x71);
inline constexpr Key kCtrlLeft = Key::extended(0x73);
inline constexpr Key kCtrlRight = Key::extended(0x74);
inline constexpr Key kCtrlEnd = Key::extended(0x75);
inline constexpr Key kCtrlPgDn = Key::extended(0x76);
inline constexpr Key kCtrlHome = Key::extended(0x77);
inline constexpr Key kCtrlPgUp = Key::extended(0x84);
// A terminal resize is delivered as a key of its own so that a waiting screen can redraw.
// It is never in a key table and every reader that does not care ignores it.
inline constexpr Key kResize = Key::extended(0xFF);
// Marks of a headless key script, never handed to a program. {Ahead}: the key after it is
// already typed, so a look at the keyboard without waiting finds it. {Idle}: one such look
// finds no key. A waiting read passes over both.
inline constexpr Key kAhead = Key::extended(0xFE);
inline constexpr Key kIdle = Key::extended(0xFD);
constexpr bool isScriptMark(Key key) { return key == kAhead || key == kIdle; }

// Fn for n = 1..10.
constexpr Key function(int n) { return Key::extended(static_cast<uint8_t>(0x3B + n - 1)); }
}  // namespace keys

// The script name of a key without braces ("F10", "CtrlLeft", "Enter", "Space"), or empty when
// the key has no name of its own (ordinary characters).
std::string keyName(Key key);
// The key with that script name, if any; names match without regard to case. Besides the
// names of keyName, "Char" with a decimal character code 1 to 255 ("Char127") and "Scan" with
// a hexadecimal scan code ("Scan2D") name any other key.
std::optional<Key> keyByName(std::string_view name);

// Parses key script text: characters stand for themselves, {Name} or {Name*N} for named keys
// (N from 1 to 100000), "{{" for a literal "{"; line breaks are ignored. Characters above 127
// are read as UTF-8 when they spell a CP437 glyph ("é" is CP437 130), else as the byte itself.
// On a malformed script returns nullopt and sets error to a one-line description with the
// line and column.
std::optional<std::vector<Key>> parseKeyScript(std::string_view script, std::string& error);
// Parses the one token of a script that starts at pos (a character, a UTF-8 sequence, "{{",
// "{Name}" or a line break) into out and moves pos past it; false with error set when the
// token is malformed. For readers that take a script a piece at a time.
bool parseKeyScriptToken(std::string_view script, std::size_t& pos, std::vector<Key>& out,
                         std::string& error);
// The script text of a key sequence (inverse of parseKeyScript): printable characters as
// themselves (non-ASCII as UTF-8), other keys by name, runs of a named key as {Name*N}.
std::string keyScriptText(const std::vector<Key>& keys);

}  // namespace q7
