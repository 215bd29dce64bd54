/*
 * Checks how the configuration directory is chosen, how a drives file becomes drive roots and
 * problem messages, where a comment ends a config line, and how the clock is fixed. The tests
 * steer the code through process-wide state: environment variables and the clock override. Q7_HOME
 * and Q7_NOW are unset again by the tests that set them, so that they don't leak into later tests
 * of the same process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/user_config.h"
#include "support/temp_dir.h"

namespace q7 {

namespace fs = std::filesystem;

TEST(UserConfig, DirectoryPrecedence) {
  // Copied into a string before the first setenv, which may invalidate the pointer getenv
  // returned.
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "/";
  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  ::setenv("Q7_HOME", "/q7home", 1);
  EXPECT_EQ(configDirectory(), "/q7home");
  ::setenv("Q7_HOME", "", 1);
  // An empty Q7_HOME counts as unset. Q7_HOME is used as it stands, while XDG_CONFIG_HOME gets
  // "/q7" appended.
  EXPECT_EQ(configDirectory(), "/xdg/q7");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(configDirectory(), "/home/u/.config/q7");
  EXPECT_EQ(configPath("~/x"), "/home/u/x");
  EXPECT_EQ(configPath("rel/x"), "/home/u/.config/q7/rel/x");
  EXPECT_EQ(configPath("/abs"), "/abs");
  ::setenv("HOME", savedHome.c_str(), 1);
  ::unsetenv("Q7_HOME");
}

TEST(UserConfig, DrivesFile) {
  test::TempDir home;
  ::setenv("Q7_HOME", home.path.c_str(), 1);
  fs::create_directories(home / "letters");
  fs::create_directories(home / "shared");
  home.write("drives",
             "# my drives\n"
             "D = " +
                 (home / "shared").string() +
                 "\r\n"
                 "e: = letters\n"
                 "\n"
                 "F = " +
                 (home / "missing").string() +
                 "\n"
                 "GH = /tmp\n"
                 "I =\n"
                 "no equals sign\n");
  DriveMap drives;
  std::vector<std::string> problems;
  applyUserDrives(drives, problems);
  // Roots are indexed from A = 0, so D is 3. The carriage return after its value is dropped.
  EXPECT_EQ(drives.roots[3], home / "shared");
  EXPECT_EQ(drives.roots[4], home / "letters");
  EXPECT_FALSE(drives.mapped('F'));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "drives line 8: expected NAME = VALUE",
                          "drives line 6: \"GH\" is not a drive letter",
                          "drives line 7: no directory for drive I",
                          "drive F: " + (home / "missing").string() + " is not a directory"}));
  ::unsetenv("Q7_HOME");
}

// A "#" starts a comment at the start of a line or after a blank, outside quotes.
TEST(UserConfig, CommentsEndTheLine) {
  struct Case {
    const char* line;
    const char* value;  // nullptr: no setting
  } cases[] = {
      {"# a whole line", nullptr},
      {"   # indented", nullptr},
      {"X = a b   # a note", "a b"},
      {"X = a b\t# after a tab", "a b"},
      {"X = a#b", "a#b"},
      {"X = lp -d 'my #1' \"x #y\" # note", "lp -d 'my #1' \"x #y\""},
      {"X = it's # unclosed quotes quote nothing", "it's"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const auto lines = parseConfigLines(c.line, "test", problems);
    EXPECT_EQ(problems, std::vector<std::string>{}) << c.line;
    if (c.value == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.line;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.line;
      EXPECT_EQ(lines[0].value, c.value) << c.line;
    }
  }
}

TEST(Clock, FixedByEnvironmentOrTests) {
  ::setenv("Q7_NOW", "20240229235958", 1);
  DateTime t = nowLocal();
  EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second),
            std::make_tuple(2024, 2, 29, 23, 59, 58));
  // Q7_NOW is still set here, so this shows that the test clock wins over it.
  setClockForTests(DateTime{1999, 12, 31, 1, 2, 3});
  EXPECT_EQ(nowLocal().year, 1999);
  setClockForTests(std::nullopt);
  // Thirteen digits instead of fourteen, a month 13, and letters for the month.
  for (const char* bad : {"2024022923595", "20241329000000", "2024xx29000000"}) {
    ::setenv("Q7_NOW", bad, 1);
    EXPECT_GT(nowLocal().year, 2020) << bad;  // the real clock
  }
  ::unsetenv("Q7_NOW");
}

}  // namespace q7
