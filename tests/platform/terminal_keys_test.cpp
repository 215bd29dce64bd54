#include <gtest/gtest.h>

#include <curses.h>

#include <algorithm>
#include <deque>

#include "platform/terminal_keys.h"

namespace q7 {

TEST(TerminalKeys, EscapeSequencesOfCommonTerminals) {
  struct Case {
    const char* afterEsc;
    Key key;
  } cases[] = {
      {"[1;5D", keys::kCtrlLeft},  {"Od", keys::kCtrlLeft},
      {"[1;5C", keys::kCtrlRight}, {"Oc", keys::kCtrlRight},
      {"[1;5H", keys::kCtrlHome},  {"[7^", keys::kCtrlHome},
      {"[1;5F", keys::kCtrlEnd},   {"[8^", keys::kCtrlEnd},
      {"[5;5~", keys::kCtrlPgUp},  {"[5^", keys::kCtrlPgUp},
      {"[6;5~", keys::kCtrlPgDn},  {"[21;3~", keys::kAltF10},
      {"[21~", keys::kF10},        {"OP", keys::kF1},
      {"[[A", keys::kF1},          {"[[E", keys::kF5},
      {"[Z", keys::kShiftTab},     {"[1~", keys::kHome},
      {"[4~", keys::kEnd},         {"OH", keys::kHome},
      {"[2~", keys::kIns},         {"[3~", keys::kDel},
      {"e", keys::kAltE},          {"[99~", Key{}},
      {"[127;5u", keys::kDelChar}, {"[27;5;127~", keys::kDelChar},  // Ctrl+Backspace
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyFromEscapeSequence(c.afterEsc), c.key) << c.afterEsc;
    EXPECT_TRUE(escapeSequenceComplete(c.afterEsc)) << c.afterEsc;
  }
  for (const char* partial : {"", "[", "[1;5", "[[", "O", "[21;3"})
    EXPECT_FALSE(escapeSequenceComplete(partial)) << partial;
}

TEST(TerminalKeys, TypedCharacters) {
  EXPECT_EQ(keyFromTypedCharacter(127), keys::kBackspace);
  EXPECT_EQ(keyFromTypedCharacter(8), keys::kBackspace);
  EXPECT_EQ(keyFromTypedCharacter(10), keys::kEnter);
  EXPECT_EQ(keyFromTypedCharacter(13), keys::kEnter);
  EXPECT_EQ(keyFromTypedCharacter(3), keys::kAbort);
  EXPECT_EQ(keyFromTypedCharacter(21), keys::kDelChar);  // Ctrl+U clears a field
  EXPECT_EQ(keyFromTypedCharacter(U'é'), Key::character(0x82));
  EXPECT_EQ(keyFromTypedCharacter(U'☺'), Key{});  // only the upper half maps from Unicode
  EXPECT_EQ(keyFromTypedCharacter(U'€'), Key{});
  EXPECT_EQ(keyFromTypedCharacter(0), Key{});
}

namespace {

// Every key the bytes give when they all arrive at once, as a terminal's input buffer holds
// them; "\x01" stands for ncurses' code of F10, "\x02" for its mouse code.
std::vector<Key> decodeAll(std::string_view bytes) {
  std::deque<TerminalInput> input;
  for (char c : bytes) {
    if (c == '\x01')
      input.push_back({true, static_cast<char32_t>(KEY_F(10))});
    else if (c == '\x02')
      input.push_back({true, static_cast<char32_t>(KEY_MOUSE)});
    else
      input.push_back({false, static_cast<unsigned char>(c)});
  }
  const WaitingInput waiting = [&]() -> std::optional<TerminalInput> {
    if (input.empty()) return std::nullopt;
    TerminalInput unit = input.front();
    input.pop_front();
    return unit;
  };
  std::vector<Key> keys;
  while (!input.empty()) {
    const TerminalInput first = input.front();
    input.pop_front();
    for (Key key : decodeTerminalInput(first, waiting, keyFromCursesCode)) keys.push_back(key);
  }
  return keys;
}

std::string names(const std::vector<Key>& keys) {
  std::string text;
  for (Key key : keys) {
    const std::string name = keyName(key);
    text += (name.empty() ? std::string(1, static_cast<char>(key.ch())) : name) + " ";
  }
  return text;
}

}  // namespace

TEST(TerminalKeys, DecodesEscapeRunsSequencesAndDropsWhatItDoesNotKnow) {
  const std::string overlong = "\x1b[" + std::string(40, '1') + "~";
  struct Case {
    std::string bytes;
    const char* keys;
  } cases[] = {
      {"\x1b", "Esc "},
      {"\x1b\x1b\x1b", "Esc Esc Esc "},
      {"\x1b[A\x1b\x1b[1;5D", "Up Esc CtrlLeft "},
      {"\x1b"
       "e"
       "\x1bx",
       "AltE Esc x "},
      {"\x1b\x01\x1b", "AltF10 Esc "},
      {"\x1b[99~ab", "a b "},     // unknown: dropped
      {overlong + "ab", "a b "},  // too long: dropped whole
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12m"
       "c",
       "c "},                   // 26 bytes of colour report
      {"\x1b[M !!ab", "a b "},  // X10 mouse report
      {"\x1b[M\xff\xfe\xfd"
       "a",
       "a "},
      {"\x02 !!ab", "a b "},  // the same, as ncurses' mouse code
      {"\x1b[<0;12;5M\x1b[<0;12;5m"
       "a",
       "a "},                            // SGR mouse press and release
      {"\x1b[200~hi\x1b[201~", "h i "},  // a bracketed paste keeps its text
      {"\x1b[1\x1b[B", "Down "},         // a sequence cut short by another
      {"\x1b[1\rz", "z "},               // a stray byte goes with the sequence
      {"\x1bOP\x1bO", "F1 "},            // an unfinished sequence at the end
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(decodeAll(c.bytes)), c.keys) << names(decodeAll(c.bytes));
}

TEST(TerminalKeys, AHundredThousandEscapesAreAsManyEscKeys) {
  std::string bytes(100000, '\x1b');
  bytes += "\x1b[Bq";
  const std::vector<Key> keys = decodeAll(bytes);
  ASSERT_EQ(keys.size(), 100002u);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), keys::kEsc), 100000);
  EXPECT_EQ(keys[100000], keys::kDown);
  EXPECT_EQ(keys[100001], Key::character('q'));
}

}  // namespace q7
