// A letter printed to the screen of a real terminal: q7 on the sample database in an 80x25
// tmux pane, Form Letters from the main menu, the sample customer letter, the whole range.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/commands.h"
#include "support/session.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

// Drives q7 by keystrokes sent through tmux and judges it by the pane's text. Each key goes out
// only after the title or text of the screen that expects it has appeared, so the order of waits
// and keys matters. The exit status comes back through a file.
TEST(LetterTerminal, TheSampleLetterOnTheScreen) {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  for (const char* file : {"CUSTOMER.LTR", "FOOTER.TXT", "LABEL.LTR"})
    dir.write(file, readFile(fs::path(Q7_SOURCE_DIR) / "demo" / file));
  Tmux t;
  // The cd makes status land in dir.root, and the semicolon has it written even when q7 fails. The
  // whole command is put in single quotes below, so no part of it may contain one.
  const std::string command = "cd " + dir.root.string() + " && Q7_HOME=" + dir.home.string() +
                              " Q7_NOW=19950614103000 TMPDIR=" + (dir.root / "tmp").string() + " " +
                              programPath("q7") + " CUSTOMER.DBF; echo $? >status";
  t.tmux("new-session -d -s q7 -x 80 -y 25 '" + command + "'");
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.tmux("send-keys -t q7 Enter");  // Form Letters
  ASSERT_TRUE(t.waitFor("F o r m   L e t t e r   F i l e s")) << t.pane();
  // The names must be on adjacent lines, so FOOTER.TXT listed between them would fail the match.
  EXPECT_NE(t.pane().find("\nCUSTOMER.LTR\nLABEL.LTR\n"), std::string::npos) << t.pane();
  t.tmux("send-keys -t q7 Enter");
  ASSERT_TRUE(t.waitFor("R a n g e")) << t.pane();
  t.tmux("send-keys -t q7 F10");
  ASSERT_TRUE(t.waitFor("P r i n t   D e s t i n a t i o n")) << t.pane();
  t.tmux("send-keys -t q7 S");
  ASSERT_TRUE(t.waitFor("Press Enter to Continue")) << t.pane();
  // One copy, so that the checks below all look at the same screen.
  const std::string first = t.pane();
  EXPECT_NE(first.find("Dear Margaret,"), std::string::npos) << first;
  EXPECT_NE(first.find("Thank you for being one of our best customers since March 12th, 1987."),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("Prefers delivery on Mondays."), std::string::npos) << first;
  t.tmux("send-keys -t q7 Enter");
  // Waits for the second letter's own text, as the first pause's prompt could still be showing and
  // would match at once.
  ASSERT_TRUE(t.waitFor("Dear David,")) << t.pane();
  t.tmux("send-keys -t q7 Escape");  // the run ends at the second pause
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.tmux("send-keys -t q7 Escape");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string status;
  // The shell creates status before echo fills it, so the loop waits for content rather than for
  // the file.
  while ((status = dir.read("status")).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(status, "0\n") << t.pane();
}

}  // namespace
}  // namespace q7::test
