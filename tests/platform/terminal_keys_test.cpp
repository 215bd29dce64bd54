#include <gtest/gtest.h>

#include "platform/terminal_keys.h"

namespace q7 {

TEST(TerminalKeys, EscapeSequencesOfCommonTerminals) {
  struct Case {
    const char* afterEsc;
    Key key;
  } cases[] = {
      {"[1;5D", keys::kCtrlLeft}, {"Od", keys::kCtrlLeft},    {"[1;5C", keys::kCtrlRight},
      {"Oc", keys::kCtrlRight},   {"[1;5H", keys::kCtrlHome}, {"[7^", keys::kCtrlHome},
      {"[1;5F", keys::kCtrlEnd},  {"[8^", keys::kCtrlEnd},    {"[5;5~", keys::kCtrlPgUp},
      {"[5^", keys::kCtrlPgUp},   {"[6;5~", keys::kCtrlPgDn}, {"[21;3~", keys::kAltF10},
      {"[21~", keys::kF10},       {"OP", keys::kF1},          {"[[A", keys::kF1},
      {"[[E", keys::kF5},         {"[Z", keys::kShiftTab},    {"[1~", keys::kHome},
      {"[4~", keys::kEnd},        {"OH", keys::kHome},        {"[2~", keys::kIns},
      {"[3~", keys::kDel},        {"e", keys::kAltE},         {"[99~", Key{}},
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
  EXPECT_EQ(keyFromTypedCharacter(U'é'), Key::character(0x82));
  EXPECT_EQ(keyFromTypedCharacter(U'☺'), Key{});  // only the upper half maps from Unicode
  EXPECT_EQ(keyFromTypedCharacter(U'€'), Key{});
  EXPECT_EQ(keyFromTypedCharacter(0), Key{});
}

}  // namespace q7
