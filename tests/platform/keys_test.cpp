/*
 * Checks the three written forms of a key: its one- or two-byte text, its name, and its place in a
 * script that mixes plain characters with names in braces. Each form is tested in both directions.
 * The script tests go from accepted scripts to error messages and end with the inverse, whose
 * output is read again by the same parser.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace q7 {

namespace {
// A script that does not parse fails the test with its message but still yields an empty list, so
// the caller's comparison runs and reports too.
std::vector<Key> parse(std::string_view script) {
  std::string error;
  auto keys = parseKeyScript(script, error);
  EXPECT_TRUE(keys) << script << ": " << error;
  return keys.value_or(std::vector<Key>{});
}
}  // namespace

TEST(Keys, TextIsOneCharacterOrNulAndScanCode) {
  EXPECT_EQ(Key::character('A').text(), "A");
  // The length 2 is given because the text starts with a NUL, at which a plain literal would end.
  EXPECT_EQ(keys::kF10.text(), std::string("\0\x44", 2));
  EXPECT_EQ(Key::fromText(std::string("\0\x44", 2)), keys::kF10);
  EXPECT_EQ(Key::fromText("x"), Key::character('x'));
  EXPECT_TRUE(Key::fromText("").empty());
  EXPECT_EQ(keys::kF10.code, 0x4400);  // the field editor's exit-key number
}

TEST(Keys, EveryNameRoundTrips) {
  const char* names[] = {"Enter",   "Esc",      "Tab",      "ShiftTab", "Bksp",      "Del",
                         "Ins",     "Home",     "End",      "PgUp",     "PgDn",      "Up",
                         "Down",    "Left",     "Right",    "CtrlLeft", "CtrlRight", "CtrlHome",
                         "CtrlEnd", "CtrlPgUp", "CtrlPgDn", "F1",       "F2",        "F3",
                         "F4",      "F5",       "F6",       "F7",       "F8",        "F9",
                         "F10",     "AltF10",   "AltE",     "Abort",    "Space"};
  for (const char* name : names) {
    auto key = keyByName(name);
    ASSERT_TRUE(key) << name;
    EXPECT_EQ(keyName(*key), name);
  }
  EXPECT_EQ(keyByName("ctrlleft"), keys::kCtrlLeft);
  EXPECT_EQ(keyByName("Enter"), keys::kEnter);
  EXPECT_EQ(keyByName("Bksp"), keys::kBackspace);
  EXPECT_EQ(keyByName("Del"), keys::kDel);  // the extended Del key, not the DEL character
  EXPECT_EQ(keyByName("Abort"), Key::character(3));
  EXPECT_EQ(keyByName("Char127"), keys::kDelChar);
  EXPECT_EQ(keyByName("Scan2D"), Key::extended(0x2D));
  EXPECT_FALSE(keyByName("F11"));
  // Char0 and Char256 lie just outside the one-byte codes 1 to 255.
  EXPECT_FALSE(keyByName("Char0"));
  EXPECT_FALSE(keyByName("Char256"));
  EXPECT_FALSE(keyByName("ScanFF"));
}

TEST(Keys, ScriptSyntax) {
  using std::vector;
  // A doubled brace stands for one literal brace, so {{F10} gives five characters, not a key. Line
  // breaks add no keys, and a lone closing brace is an ordinary character.
  struct Case {
    const char* script;
    vector<Key> keys;
  } cases[] = {
      {"ab", {Key::character('a'), Key::character('b')}},
      {"{F10}", {keys::kF10}},
      {"{Down*3}x", {keys::kDown, keys::kDown, keys::kDown, Key::character('x')}},
      {"{{F10}",
       {Key::character('{'), Key::character('F'), Key::character('1'), Key::character('0'),
        Key::character('}')}},
      {"a\r\nb\n", {Key::character('a'), Key::character('b')}},
      {"}", {Key::character('}')}},
      {"{Space}{Enter}", {keys::kSpace, keys::kEnter}},
      {"\xC3\xA9", {Key::character(0x82)}},      // é as UTF-8 is CP437 130
      {"\xE2\x95\x94", {Key::character(0xC9)}},  // a box corner
      {"\xE9", {Key::character(0xE9)}},          // not UTF-8: the byte itself
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.script), c.keys) << c.script;
}

TEST(Keys, ScriptErrorsNameThePlace) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"ab\n{Foo}", "unknown key name {Foo} at line 2, column 1"},
      {"{F10", "unclosed \"{\" in key script at line 1, column 1"},
      {"{F1\n0}", "unclosed \"{\" in key script at line 1, column 1"},
      {"{Down*0}", "bad repeat count in {Down*0} at line 1, column 1 (1 to 100000)"},
      {"{Down*x}", "bad repeat count in {Down*x} at line 1, column 1 (1 to 100000)"},
      {"x{}", "unknown key name {} at line 1, column 2"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, error)) << c.script;
    EXPECT_EQ(error, c.message);
  }
}

TEST(Keys, ScriptTextIsTheInverse) {
  std::vector<Key> keys = {
      Key::character('a'), Key::character(' '), Key::character('{'),  keys::kEnter,
      keys::kDown,         keys::kDown,         keys::kAbort,         Key::character(1),
      keys::kDelChar,      Key::extended(0x2D), Key::character(0x82), Key::character(0xC9),
      keys::kBackspace,    keys::kTab};
  std::string text = keyScriptText(keys);
  EXPECT_EQ(text,
            "a {{{Enter}{Down*2}{Abort}{Char1}{Char127}{Scan2D}\xC3\xA9\xE2\x95\x94{Bksp}{Tab}");
  EXPECT_EQ(parse(text), keys);
  // More than the largest repeat count of 100000, so a single {F1*250000} would not parse; the
  // text has to split the run, as in 100000, 100000 and 50000.
  std::vector<Key> many(250000, keys::kF1);
  EXPECT_EQ(parse(keyScriptText(many)), many);
}

}  // namespace q7
