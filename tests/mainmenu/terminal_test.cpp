/*
 * Drives the built q7 program through a real tmux pane and judges it by the text on screen, its
 * exit status and the files it leaves. The tests share one course: make a sample directory, start
 * the session with startSample, send keys, wait for the text that proves the next screen is up,
 * and end by reading the status file. The waits matter because the program draws in its own time.
 * Without tmux the tests are skipped.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/commands.h"
#include "support/session.h"
#include "support/tmux.h"

namespace q7::test {
namespace {

// q7 on the sample database in an 80x25 pane; the pane's shell writes q7's exit status to
// the file "status" once it has ended.
void startSample(const Tmux& t, const SuiteDir& dir) {
  // The cd comes first because CUSTOMER.DBF and the status file are relative names. Q7_HOME and
  // TMPDIR are set for q7 alone, not for the echo after it.
  const std::string command = "cd " + dir.root.string() + " && Q7_HOME=" + dir.home.string() +
                              " TMPDIR=" + (dir.root / "tmp").string() + " " + programPath("q7") +
                              " CUSTOMER.DBF; echo $? >status";
  // The single quotes carry the semicolon and $? unexpanded to the pane's shell, so that $? is the
  // status of q7.
  t.tmux("new-session -d -s q7 -x 80 -y 25 '" + command + "'");
}

std::string exitStatus(const SuiteDir& dir) {
  std::string status;
  // The shell creates the file empty before echo fills it, so mere existence proves nothing. The
  // closing newline shows that the whole number has been written.
  waitUntil([&] {
    status = dir.read(dir.root / "status");
    return !status.empty() && status.back() == '\n';
  });
  return status;
}

TEST(MainMenuTerminal, MenuAndModuleInARealTerminal) {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir);
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  EXPECT_NE(t.pane().find("Database : CUSTOMER   Records : 20"), std::string::npos);
  EXPECT_NE(t.pane().find("\u2500\u2500\u2500\u2500"), std::string::npos);  // the rule line

  t.tmux("send-keys -t q7 Down Down Down Enter");
  ASSERT_TRUE(t.waitFor("Field Calculations using Formulas")) << t.pane();
  EXPECT_NE(t.pane().find("F i e l d   C a l c u l a t i o n   S e l e c t i o n"),
            std::string::npos);
  t.tmux("send-keys -t q7 Escape");
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  // The title alone does not tell which entry is highlighted; this description shows that the menu
  // came back on the calculation entry, which the next keys count from.
  ASSERT_TRUE(t.waitFor("Update a field of every record with an equation")) << t.pane();

  // Three Ups undo the three Downs above and the fourth reaches Exit.
  t.tmux("send-keys -t q7 Up Up Up Up Enter");  // Exit
  const std::string status = exitStatus(dir);
  EXPECT_EQ(status, "0\n") << t.pane();
  EXPECT_EQ(dir.read(dir.home / "Q7.CFG").substr(66, 8), "CUSTOMER");
}

TEST(MainMenuTerminal, CtrlUAndCtrlBackspaceClearTheEquationAndBackspaceDeletesOne) {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir);
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.tmux("send-keys -t q7 Down Down Down Enter");
  ASSERT_TRUE(t.waitFor("Field Calculations using Formulas")) << t.pane();
  t.tmux("send-keys -t q7 Enter");
  ASSERT_TRUE(t.waitFor("Select RESULT field")) << t.pane();
  t.tmux("send-keys -t q7 Down Down Down Down Down Down Down Enter");  // BALANCE
  ASSERT_TRUE(t.waitFor("BALANCE = ")) << t.pane();
  t.tmux("send-keys -t q7 -l 'BALANCE*2'");
  ASSERT_TRUE(t.waitFor("BALANCE = BALANCE*2")) << t.pane();
  t.tmux("send-keys -t q7 C-u");
  t.tmux("send-keys -t q7 -l 7");
  // The underscore is the cursor right behind the text. Had C-u cleared nothing, the line would
  // end in BALANCE*27_ and this would not match.
  ASSERT_TRUE(t.waitFor("BALANCE = 7_")) << t.pane();
  // Ctrl+Backspace as a terminal that tells it apart sends it (CSI 127;5u).
  t.tmux("send-keys -t q7 -l 89");
  t.tmux("send-keys -t q7 -H 1b 5b 31 32 37 3b 35 75");
  t.tmux("send-keys -t q7 -l 5");
  ASSERT_TRUE(t.waitFor("BALANCE = 5_")) << t.pane();
  t.tmux("send-keys -t q7 -l 12");
  t.tmux("send-keys -t q7 BSpace");
  // 5 followed by 12 gives 512, and one Backspace leaves 51.
  ASSERT_TRUE(t.waitFor("BALANCE = 51_")) << t.pane();
  t.tmux("send-keys -t q7 Escape Escape Escape");
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.tmux("send-keys -t q7 Escape");
  EXPECT_EQ(exitStatus(dir), "0\n") << t.pane();
}

TEST(MainMenuTerminal, SigtermInAModuleEndsTheSessionCleanly) {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  startSample(t, dir);
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  t.tmux("send-keys -t q7 Down Down Down Enter");
  ASSERT_TRUE(t.waitFor("Field Calculations using Formulas")) << t.pane();
  // The pane's shell runs the session, whose program is now the calculation module.
  const std::string shellPid = t.tmux("display-message -p -t q7 '#{pane_pid}'");
  std::string module;
  waitUntil([&] {
    module = commandOutput("pgrep -P " + shellPid);
    return !module.empty();
  });
  ASSERT_FALSE(module.empty());
  // stoi stops at the first character that is no digit, so the newline after the process number
  // does no harm.
  ASSERT_EQ(::kill(std::stoi(module), SIGTERM), 0);
  const std::string status = exitStatus(dir);
  // A shell reports death by a signal as 128 plus its number: SIGTERM is 15, hence 143.
  EXPECT_EQ(status, "143\n") << t.pane();  // ended by the signal, after cleaning up
  // The lock went with the program: the database is free for the next session.
  EXPECT_EQ(dir.run("q7", {"CUSTOMER.DBF"}, "{Esc}").status, 0);
}

}  // namespace
}  // namespace q7::test
