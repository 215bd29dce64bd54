#include "platform/terminal_keys.h"

#include <curses.h>

#include <array>

#include "platform/screen.h"

namespace q7 {

namespace {

// Ctrl+U, "clear the line" to terminal users: the DEL character that clears a field.
constexpr char32_t kClearLine = 21;

struct CodeKey {
  int code;
  Key key;
};

const std::array kCursesKeys = {
    CodeKey{KEY_UP, keys::kUp},         CodeKey{KEY_DOWN, keys::kDown},
    CodeKey{KEY_LEFT, keys::kLeft},     CodeKey{KEY_RIGHT, keys::kRight},
    CodeKey{KEY_HOME, keys::kHome},     CodeKey{KEY_END, keys::kEnd},
    CodeKey{KEY_PPAGE, keys::kPgUp},    CodeKey{KEY_NPAGE, keys::kPgDn},
    CodeKey{KEY_IC, keys::kIns},        CodeKey{KEY_DC, keys::kDel},
    CodeKey{KEY_BTAB, keys::kShiftTab}, CodeKey{KEY_BACKSPACE, keys::kBackspace},
    CodeKey{KEY_ENTER, keys::kEnter},   CodeKey{KEY_A1, keys::kHome},
    CodeKey{KEY_A3, keys::kPgUp},       CodeKey{KEY_C1, keys::kEnd},
    CodeKey{KEY_C3, keys::kPgDn},       CodeKey{KEY_FIND, keys::kHome},
    CodeKey{KEY_SELECT, keys::kEnd},    CodeKey{KEY_F(1), keys::kF1},
    CodeKey{KEY_F(2), keys::kF2},       CodeKey{KEY_F(3), keys::kF3},
    CodeKey{KEY_F(4), keys::kF4},       CodeKey{KEY_F(5), keys::kF5},
    CodeKey{KEY_F(6), keys::kF6},       CodeKey{KEY_F(7), keys::kF7},
    CodeKey{KEY_F(8), keys::kF8},       CodeKey{KEY_F(9), keys::kF9},
    CodeKey{KEY_F(10), keys::kF10},     CodeKey{KEY_F(58), keys::kAltF10},  // F10 with Alt
    CodeKey{KEY_RESIZE, keys::kResize},
};

struct SequenceKey {
  std::string_view sequence;
  Key key;
};

// Sequences after ESC: xterm (CSI and SS3, with ";5" for Ctrl and ";3" for Alt), rxvt
// ("^" for Ctrl, "Oc"/"Od" for Ctrl+arrows) and the Linux console ("[[A" for F1).
constexpr std::array kSequences = {
    SequenceKey{"[A", keys::kUp},
    SequenceKey{"[B", keys::kDown},
    SequenceKey{"[C", keys::kRight},
    SequenceKey{"[D", keys::kLeft},
    SequenceKey{"OA", keys::kUp},
    SequenceKey{"OB", keys::kDown},
    SequenceKey{"OC", keys::kRight},
    SequenceKey{"OD", keys::kLeft},
    SequenceKey{"[H", keys::kHome},
    SequenceKey{"[F", keys::kEnd},
    SequenceKey{"OH", keys::kHome},
    SequenceKey{"OF", keys::kEnd},
    SequenceKey{"[1~", keys::kHome},
    SequenceKey{"[4~", keys::kEnd},
    SequenceKey{"[7~", keys::kHome},
    SequenceKey{"[8~", keys::kEnd},
    SequenceKey{"[2~", keys::kIns},
    SequenceKey{"[3~", keys::kDel},
    SequenceKey{"[5~", keys::kPgUp},
    SequenceKey{"[6~", keys::kPgDn},
    SequenceKey{"[1;5D", keys::kCtrlLeft},
    SequenceKey{"[1;5C", keys::kCtrlRight},
    SequenceKey{"[1;5H", keys::kCtrlHome},
    SequenceKey{"[1;5F", keys::kCtrlEnd},
    SequenceKey{"[5;5~", keys::kCtrlPgUp},
    SequenceKey{"[6;5~", keys::kCtrlPgDn},
    SequenceKey{"[1;5~", keys::kCtrlHome},
    SequenceKey{"[4;5~", keys::kCtrlEnd},
    SequenceKey{"Od", keys::kCtrlLeft},
    SequenceKey{"Oc", keys::kCtrlRight},
    SequenceKey{"[7^", keys::kCtrlHome},
    SequenceKey{"[8^", keys::kCtrlEnd},
    SequenceKey{"[5^", keys::kCtrlPgUp},
    SequenceKey{"[6^", keys::kCtrlPgDn},
    SequenceKey{"[Z", keys::kShiftTab},
    SequenceKey{"OP", keys::kF1},
    SequenceKey{"OQ", keys::kF2},
    SequenceKey{"OR", keys::kF3},
    SequenceKey{"OS", keys::kF4},
    SequenceKey{"[11~", keys::kF1},
    SequenceKey{"[12~", keys::kF2},
    SequenceKey{"[13~", keys::kF3},
    SequenceKey{"[14~", keys::kF4},
    SequenceKey{"[15~", keys::kF5},
    SequenceKey{"[17~", keys::kF6},
    SequenceKey{"[18~", keys::kF7},
    SequenceKey{"[19~", keys::kF8},
    SequenceKey{"[20~", keys::kF9},
    SequenceKey{"[21~", keys::kF10},
    SequenceKey{"[21;3~", keys::kAltF10},
    SequenceKey{"[[A", keys::kF1},
    SequenceKey{"[[B", keys::kF2},
    SequenceKey{"[[C", keys::kF3},
    SequenceKey{"[[D", keys::kF4},
    SequenceKey{"[[E", keys::kF5},
    SequenceKey{"e", keys::kAltE},
    SequenceKey{"E", keys::kAltE},
    // Ctrl+Backspace from terminals that tell it apart from Backspace (the CSI u and the
    // modified-key forms): the DEL character that clears a field, as on the PC.
    SequenceKey{"[127;5u", keys::kDelChar},
    SequenceKey{"[8;5u", keys::kDelChar},
    SequenceKey{"[27;5;127~", keys::kDelChar},
    SequenceKey{"[27;5;8~", keys::kDelChar},
};

}  // namespace

Key keyFromCursesCode(int code) {
  for (const auto& entry : kCursesKeys)
    if (entry.code == code) return entry.key;
  return {};
}

const std::vector<ExtendedKeyName>& extendedKeyNames() {
  static const std::vector<ExtendedKeyName> names = {
      {"kLFT5", keys::kCtrlLeft}, {"kRIT5", keys::kCtrlRight}, {"kHOM5", keys::kCtrlHome},
      {"kEND5", keys::kCtrlEnd},  {"kPRV5", keys::kCtrlPgUp},  {"kNXT5", keys::kCtrlPgDn},
  };
  return names;
}

Key keyFromEscapeSequence(std::string_view afterEsc) {
  for (const auto& entry : kSequences)
    if (entry.sequence == afterEsc) return entry.key;
  return {};
}

bool escapeSequenceComplete(std::string_view s) {
  if (s.empty()) return false;
  if (s[0] == 'O') return s.size() >= 2;
  if (s[0] != '[') return true;
  if (s.size() >= 2 && s[1] == '[') return s.size() >= 3;  // Linux console F1-F5
  for (std::size_t i = 1; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x40 && c <= 0x7E) return true;
  }
  return false;
}

Key keyFromTypedCharacter(char32_t ch) {
  if (ch == 127 || ch == 8) return keys::kBackspace;
  if (ch == kClearLine) return keys::kDelChar;
  if (ch == 10 || ch == 13) return keys::kEnter;
  if (ch == 0) return {};
  if (ch < 128) return Key::character(static_cast<uint8_t>(ch));
  auto mapped = unicodeToCp437(ch);
  if (mapped && *mapped >= 128) return Key::character(*mapped);
  return {};
}

namespace {

constexpr char32_t kEscape = 27;
constexpr std::size_t kMouseReportBytes = 3;  // button, column and row after ESC [ M

// Drops the bytes of a mouse report.
void skipMouseReport(const WaitingInput& waiting) {
  for (std::size_t i = 0; i < kMouseReportBytes; ++i)
    if (!waiting()) return;
}

// What ended the bytes of a sequence.
enum class SequenceEnd : uint8_t { complete, dry, interrupted };

// Gathers a sequence after its ESC and its first byte ('[' or 'O') until it is whole, the input
// runs dry, or a unit that no sequence holds arrives (left in `next`). Bytes beyond the
// longest sequence are read but not kept, and `overlong` is set.
SequenceEnd gatherSequence(std::string& sequence, bool& overlong, const WaitingInput& waiting,
                           std::optional<TerminalInput>& next) {
  while (!escapeSequenceComplete(sequence)) {
    next = waiting();
    if (!next) return SequenceEnd::dry;
    if (next->isCode || next->value < 0x20 || next->value > 0x7E) return SequenceEnd::interrupted;
    const char byte = static_cast<char>(next->value);
    next.reset();
    if (sequence.size() < kLongestEscapeSequence) {
      sequence += byte;
    } else {
      overlong = true;
      // Only the final byte matters once the sequence is too long to be a key.
      auto c = static_cast<unsigned char>(byte);
      if (c >= 0x40 && c <= 0x7E) return SequenceEnd::complete;
    }
  }
  return SequenceEnd::complete;
}

}  // namespace

std::vector<Key> decodeTerminalInput(TerminalInput first, const WaitingInput& waiting,
                                     const KeyOfCode& codeKey) {
  std::vector<Key> out;
  auto add = [&out](Key key) {
    if (!key.empty()) out.push_back(key);
  };
  std::optional<TerminalInput> unit = first;
  while (unit) {
    const TerminalInput current = *unit;
    unit.reset();
    if (current.isCode) {
      const Key key = codeKey(static_cast<int>(current.value));
      if (key.empty() && current.value == KEY_MOUSE) skipMouseReport(waiting);
      add(key);
      break;
    }
    if (current.value != kEscape) {
      add(keyFromTypedCharacter(current.value));
      break;
    }
    const std::optional<TerminalInput> next = waiting();
    if (!next) {
      add(keys::kEsc);
      break;
    }
    if (next->isCode) {
      // ESC before a decoded key: Alt with that key (the meta-sends-escape style).
      const Key key = codeKey(static_cast<int>(next->value));
      if (key == keys::kF10) {
        add(keys::kAltF10);
        break;
      }
      add(keys::kEsc);
      unit = next;  // decoded on the next round, a mouse report with its bytes
      continue;
    }
    if (next->value == kEscape) {
      add(keys::kEsc);  // the first ESC was Esc alone; the second starts again
      unit = next;
      continue;
    }
    if (next->value == 'e' || next->value == 'E') {
      add(keys::kAltE);
      break;
    }
    if (next->value != '[' && next->value != 'O') {
      add(keys::kEsc);
      unit = next;
      continue;
    }
    std::string sequence(1, static_cast<char>(next->value));
    bool overlong = false;
    const SequenceEnd end = gatherSequence(sequence, overlong, waiting, unit);
    // A broken sequence is dropped with the stray byte inside it; an ESC or a decoded key
    // that cut it short is decoded next.
    if (end == SequenceEnd::interrupted && !unit->isCode && unit->value != kEscape) unit.reset();
    if (end != SequenceEnd::complete || overlong) continue;
    if (sequence == "[M") {
      skipMouseReport(waiting);
      continue;
    }
    // An unknown sequence is dropped rather than typed as characters.
    add(keyFromEscapeSequence(sequence));
  }
  return out;
}

}  // namespace q7
