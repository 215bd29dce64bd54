/*
 * Runs the console without a terminal, taking keys from a script and appending a screen dump to a
 * file at each wait. The script can come from a text, a file or standard input, and its offset
 * lets a later console go on where an earlier one stopped. Tests put a mark into the top left cell
 * before a wait and then read the marks back from the dumps, which shows when and in what order
 * dumps were made. A script that runs out makes readKey throw.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/console.h"
#include "support/temp_dir.h"

namespace q7 {

namespace {

// An empty screens name is used by the tests that do not look at dumps. The offset counts keys to
// skip, not characters of the script.
std::unique_ptr<Console> openScript(const std::string& script, const std::string& screens,
                                    std::size_t offset = 0) {
  ConsoleOptions options;
  options.headless = true;
  options.keysText = script;
  options.hasKeysText = true;
  options.screensFile = screens;
  options.scriptOffset = offset;
  std::string error;
  auto console = openConsole(options, error);
  EXPECT_TRUE(console) << error;
  return console;
}

// The first character of every dump in a screens file.
std::string dumpMarks(const std::string& dumps) {
  // The dumps have one fixed size and follow each other without anything between, so the size of a
  // blank screen's dump is the step from one to the next.
  std::string marks;
  std::size_t dumpSize = std::string(screenDump(ScreenBuffer{})).size();
  for (std::size_t pos = 0; pos + dumpSize <= dumps.size(); pos += dumpSize) marks += dumps[pos];
  return marks;
}

}  // namespace

// Two waits and one shutdown make three dumps. The second shutdown and the destructor must notice
// that the final dump has been written, or the marks would read "1233" or longer.
TEST(HeadlessConsole, DumpsAtEveryWaitAndOnceAtExit) {
  test::TempDir dir;
  std::string screens = (dir / "screens.txt").string();
  {
    auto console = openScript("a{F10}", screens);
    console->screen.at(1, 1).ch = '1';
    EXPECT_EQ(console->readKey(), Key::character('a'));
    console->screen.at(1, 1).ch = '2';
    console->refreshIfDue();  // showing is not waiting: no dump
    EXPECT_EQ(console->readKey(), keys::kF10);
    console->screen.at(1, 1).ch = '3';
    console->shutdown();
    console->shutdown();
  }  // and the destructor adds nothing more
  std::string dumps = dir.read("screens.txt");
  EXPECT_EQ(dumpMarks(dumps), "123");
  EXPECT_EQ(dumps.size(), 3 * screenDump(ScreenBuffer{}).size());
}

// The wait that finds no key still dumps the screen before it throws, and shutdown dumps it once
// more, hence the second B.
TEST(HeadlessConsole, RunningOutWhileWaitingThrowsAfterTheDump) {
  test::TempDir dir;
  std::string screens = (dir / "s.txt").string();
  auto console = openScript("x", screens);
  console->screen.at(1, 1).ch = 'A';
  EXPECT_EQ(console->readKey(), Key::character('x'));
  console->screen.at(1, 1).ch = 'B';
  EXPECT_THROW(console->readKey(), KeyScriptExhausted);
  console->shutdown();
  EXPECT_EQ(dumpMarks(dir.read("s.txt")), "ABB");
}

// Plain script keys count as typed only once the program waits for them. A look therefore finds
// nothing, and a flush has nothing to discard, so "a" is still there for readKey.
TEST(HeadlessConsole, KeysAreNeverWaitingAndFlushKeepsThem) {
  auto console = openScript("ab", "");
  EXPECT_FALSE(console->keyAvailable());
  console->flushKeys();
  EXPECT_EQ(console->readKey(), Key::character('a'));
  console->sound(Tone::beep);
  console->sound(Tone::click);
  EXPECT_EQ(console->soundsMade, (std::vector<Tone>{Tone::beep, Tone::click}));
}

// {Idle} and {Ahead} count in the offset like keys. The flush leaves it at 8: a, two idles, ahead,
// Esc, ahead, b and one idle. Reading c passes over the remaining idle and reaches 10.
TEST(HeadlessConsole, MarkedKeysAreWaitingForALook) {
  // {Idle} is one look that finds nothing; {Ahead} makes the next key one a look finds.
  auto console = openScript("a{Idle*2}{Ahead}{Esc}{Ahead}b{Idle*2}c", "");
  EXPECT_FALSE(console->keyAvailable());  // "a" is typed only when the program waits
  EXPECT_EQ(console->readKey(), Key::character('a'));
  EXPECT_FALSE(console->keyAvailable());
  EXPECT_FALSE(console->keyAvailable());
  EXPECT_TRUE(console->keyAvailable());
  EXPECT_TRUE(console->keyAvailable());  // still the same key, not read yet
  EXPECT_EQ(console->readKey(), keys::kEsc);
  console->flushKeys();  // takes "b", which was typed ahead, and its last look one {Idle}
  EXPECT_EQ(console->scriptOffset(), 8u);
  EXPECT_EQ(console->readKey(), Key::character('c'));  // the wait passes over the other
  EXPECT_EQ(console->scriptOffset(), 10u);
  EXPECT_FALSE(console->keyAvailable());
  EXPECT_THROW(console->readKey(), KeyScriptExhausted);
  // Turning keys back into text folds repeats into one name with a count.
  EXPECT_EQ(keyScriptText({keys::kAhead, keys::kIdle, keys::kIdle}), "{Ahead}{Idle*2}");
}

TEST(HeadlessConsole, NextProgramContinuesAtTheSameKey) {
  // The script holds six keys, since {Down*3} counts as three. Offset 3 falls inside that repeat,
  // so the second console still gets two Downs before the c.
  std::string script = "ab{Down*3}c";
  auto first = openScript(script, "");
  EXPECT_EQ(first->scriptOffset(), 0u);
  first->readKey();
  first->readKey();
  first->readKey();  // the first Down
  std::size_t used = first->scriptOffset();
  EXPECT_EQ(used, 3u);
  auto second = openScript(script, "", used);
  EXPECT_EQ(second->readKey(), keys::kDown);
  EXPECT_EQ(second->readKey(), keys::kDown);
  EXPECT_EQ(second->readKey(), Key::character('c'));
  EXPECT_EQ(second->scriptOffset(), 6u);
  EXPECT_THROW(second->readKey(), KeyScriptExhausted);
  // An offset past the end is no error at open; it shows at the first read.
  auto beyond = openScript(script, "", 99);
  EXPECT_THROW(beyond->readKey(), KeyScriptExhausted);
}

TEST(HeadlessConsole, StandardInputIsReadNoFurtherThanUsed) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The two bytes C3 A9 are one UTF-8 letter and must arrive as one key, 0x82, the place of that
  // letter in code page 437.
  std::string input = "x{F10}\xC3\xA9{Esc}rest";
  ASSERT_EQ(::write(pipeFds[1], input.data(), input.size()), ssize_t(input.size()));
  ::close(pipeFds[1]);
  // Standard input belongs to the whole process, so the original is kept here and put back at the
  // end for the tests that follow.
  int savedStdin = ::dup(STDIN_FILENO);
  ::dup2(pipeFds[0], STDIN_FILENO);
  ::close(pipeFds[0]);
  ConsoleOptions options;
  options.headless = true;
  std::string error;
  {
    auto first = openConsole(options, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->readKey(), Key::character('x'));
    EXPECT_EQ(first->readKey(), keys::kF10);
    EXPECT_EQ(first->readKey(), Key::character(0x82));
    // The keys before this offset are already gone from the pipe, so the second console must not
    // skip three more. It goes on counting from 3, and Esc makes it 4.
    options.scriptOffset = first->scriptOffset();
  }
  auto second = openConsole(options, error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->readKey(), keys::kEsc);
  EXPECT_EQ(second->scriptOffset(), 4u);
  std::string rest(4, ' ');
  // Had a console read ahead into a buffer, these four bytes would be missing here. Once they are
  // taken the pipe is empty and its write end closed, so the next readKey meets the end of input
  // and throws instead of blocking.
  EXPECT_EQ(::read(STDIN_FILENO, rest.data(), 4), 4);
  EXPECT_EQ(rest, "rest");
  EXPECT_THROW(second->readKey(), KeyScriptExhausted);
  ::dup2(savedStdin, STDIN_FILENO);
  ::close(savedStdin);
}

TEST(HeadlessConsole, BadScriptsAreRefusedAtOpen) {
  test::TempDir dir;
  dir.write("bad.keys", "ok\n{Nope}");
  // An empty message means that the open must fail with some text, whatever it says. The last case
  // uses it because both its key file and the directory for its screens are missing.
  struct Case {
    std::string file;
    std::string screens;
    std::string message;
  } cases[] = {
      {(dir / "bad.keys").string(), "",
       "key script " + (dir / "bad.keys").string() +
           ": unknown key name {Nope} at line 2, column 1"},
      {(dir / "none.keys").string(), "",
       "cannot read key script " + (dir / "none.keys").string() + ": No such file or directory"},
      {dir.path.string(), "",
       "cannot read key script " + dir.path.string() + ": a directory, not a file"},
      {(dir / "bad.keys").string() + "x", (dir / "no" / "s.txt").string(), ""},
  };
  for (const auto& c : cases) {
    ConsoleOptions options;
    options.headless = true;
    options.keysFile = c.file;
    options.screensFile = c.screens;
    std::string error;
    EXPECT_FALSE(openConsole(options, error));
    if (!c.message.empty()) {
      EXPECT_EQ(error, c.message);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace q7
