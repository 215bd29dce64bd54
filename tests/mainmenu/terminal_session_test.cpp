// q7 as a new user meets it in a real terminal: a window of 80x24, NO_COLOR, a dumb
// terminal, Ctrl+L and Ctrl+Z. Each runs in a tmux pane whose shell is an interactive bash,
// so that job control (Ctrl+Z, fg) works as in a terminal window.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "support/commands.h"
#include "support/session.h"
#include "support/tmux.h"

namespace q7::test {
namespace {

bool haveTmux() { return !commandOutput("command -v tmux").empty(); }

// An interactive bash in a pane of the size given, in the sample's directory, which then
// types q7 on the sample database with the environment given; a shell of the same job
// writes q7's exit status to the file "status" once it has ended.
void startSample(const Tmux& t, const SuiteDir& dir, int rows, const std::string& env = "") {
  t.tmux("new-session -d -s q7 -x 80 -y " + std::to_string(rows) +
         " 'env PS1=\"$ \" bash --norc --noprofile -i'");
  t.tmux("send-keys -t q7 -l 'cd " + dir.root.string() + " && Q7_HOME=" + dir.home.string() +
         " TMPDIR=" + (dir.root / "tmp").string() + " " + env + " sh -c \"" + programPath("q7") +
         " CUSTOMER.DBF; echo \\$? >status\"'");
  t.keys("Enter");
}

std::string exitStatus(const SuiteDir& dir) {
  std::string status;
  waitUntil([&] {
    status = dir.read(dir.root / "status");
    return !status.empty() && status.back() == '\n';
  });
  return status;
}

// Whether the text is drawn with that SGR attribute (7 reverse, 1 bold); tmux may reset the
// default colours (39, 49) in between.
bool drawnWith(const std::string& styled, const std::string& sgr, const std::string& text) {
  return std::regex_search(styled,
                           std::regex("\x1b\\[([0-9]+;)*" + sgr + "m(\x1b\\[[34]9m)*" + text));
}

// The pane's text as one line: a message longer than the pane runs on over its rows.
std::string joined(const Tmux& t) {
  std::string text = t.pane();
  std::erase(text, '\n');
  return text;
}

TEST(TerminalSession, At80x24TheTerminalIsAskedForARowAndTheSessionGoesOnOnceItGrows) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir, 24);
  // tmux does not honour the request itself: the test grows the window as a terminal would.
  ASSERT_TRUE(t.waitFor("Asking the terminal for 80x25")) << t.pane();
  t.tmux("resize-window -t q7 -y 25");
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.keys("Escape");
  EXPECT_EQ(exitStatus(dir), "0\n") << t.pane();
}

TEST(TerminalSession, At80x24ThatDoesNotGrowTheRefusalSaysHowToGetTheRow) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir, 24);
  ASSERT_TRUE(t.waitFor("needs 80x25")) << t.pane();
  EXPECT_EQ(exitStatus(dir), "2\n") << t.pane();
  const std::string text = joined(t);
  EXPECT_NE(text.find("q7: Terminal too small (80x24): needs 80x25; make the window larger, "
                      "run `resize -s 25 80`, or in tmux `tmux resize-window -y 25`"),
            std::string::npos)
      << t.pane();
  EXPECT_EQ(text.find("Asking the terminal"), std::string::npos) << "the note is erased";
}

TEST(TerminalSession, NoColourMarksWithReverseAndBoldOnly) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  // Any colour set by the program: a foreground or background of the 8, 16 or 256.
  const std::regex colour("\x1b\\[([0-9]+;)*(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38;5;[0-9]+)m");
  for (const char* value : {"1", ""}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + value);
    SuiteDir dir;
    dir.makeSample();
    Tmux t;
    startSample(t, dir, 25, std::string("NO_COLOR=") + value);
    ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
    const std::string styled = t.tmux("capture-pane -p -e -t q7");
    if (*value) {
      EXPECT_FALSE(std::regex_search(styled, colour)) << styled;
      EXPECT_TRUE(drawnWith(styled, "7", "Form Letters")) << "highlighted entry";
      EXPECT_TRUE(drawnWith(styled, "1", "R")) << "hot letter";
      EXPECT_TRUE(drawnWith(styled, "7", "RETURN")) << "key name";
    } else {
      EXPECT_TRUE(std::regex_search(styled, colour)) << "an empty NO_COLOR keeps the colours";
    }
    t.keys("Escape");
    EXPECT_EQ(exitStatus(dir), "0\n") << t.pane();
  }
}

TEST(TerminalSession, ADumbTerminalIsRefusedWithOneLine) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir, 25, "TERM=dumb");
  ASSERT_TRUE(t.waitFor("terminal is needed")) << t.pane();
  EXPECT_EQ(exitStatus(dir), "2\n") << t.pane();
  EXPECT_NE(t.pane().find("q7: a full-screen terminal is needed (TERM=dumb cannot place the "
                          "cursor)\n$"),
            std::string::npos)
      << t.pane();
}

TEST(TerminalSession, CtrlLRedrawsAndCtrlZSuspendsWithTheTerminalRestored) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir, 25);
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  // Something else writes over the screen behind the program's back.
  const std::string tty = t.tmux("display-message -p -t q7 '#{pane_tty}'");
  commandOutput("printf '\\033[5;3HSCRIBBLE' >" + tty.substr(0, tty.find('\n')));
  ASSERT_TRUE(t.waitFor("SCRIBBLE")) << t.pane();
  t.keys("C-l");
  ASSERT_TRUE(waitUntil([&] { return t.pane().find("SCRIBBLE") == std::string::npos; }))
      << t.pane();
  EXPECT_NE(t.pane().find("Field Rules"), std::string::npos) << t.pane();

  // In a module too: the calculation module's selection screen.
  t.keys("c");
  ASSERT_TRUE(t.waitFor("Field Calculations using Formulas")) << t.pane();
  t.keys("C-z");
  ASSERT_TRUE(t.waitFor("Stopped")) << t.pane();
  EXPECT_EQ(t.pane().find("Field Calculations using Formulas"), std::string::npos) << t.pane();
  // The shell has its terminal back: what is typed is echoed and read by lines.
  t.tmux("send-keys -t q7 -l 'stty -a >modes; echo done'");
  t.keys("Enter");
  ASSERT_TRUE(waitUntil([&] { return !dir.read(dir.root / "modes").empty(); })) << t.pane();
  std::string modes = " " + dir.read(dir.root / "modes");
  std::replace(modes.begin(), modes.end(), '\n', ' ');
  for (const char* mode : {" icanon ", " echo ", " isig ", " icrnl "})
    EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
  t.tmux("send-keys -t q7 -l fg");
  t.keys("Enter");
  ASSERT_TRUE(t.waitFor("Field Calculations using Formulas")) << t.pane();
  EXPECT_EQ(t.pane().find("Stopped"), std::string::npos) << t.pane();
  // The program reads keys again.
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.keys("Escape");
  EXPECT_EQ(exitStatus(dir), "0\n") << t.pane();
}

}  // namespace
}  // namespace q7::test
