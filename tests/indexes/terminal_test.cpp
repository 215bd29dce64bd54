// The index manager in a real terminal: a tmux pane of 80x25 running q7 on the sample
// database, an index created through the screens with the keys a user presses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/commands.h"
#include "support/session.h"
#include "support/tmux.h"

namespace q7::test {
namespace {

TEST(IndexTerminal, CreateAnIndexThroughTheScreens) {
  // `command -v` prints nothing when tmux is not found, so the test is skipped before any
  // directory or session is made.
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  dir.makeSample();
  Tmux t;
  // The `cd` makes the relative name `status` land in dir.root, where the wait at the end reads
  // it. The whole text is wrapped in single quotes below, so it must hold none itself.
  const std::string command = "cd " + dir.root.string() + " && Q7_HOME=" + dir.home.string() +
                              " TMPDIR=" + (dir.root / "tmp").string() + " " + programPath("q7") +
                              " --module index CUSTOMER.DBF; echo $? >status";
  t.tmux("new-session -d -s q7 -x 80 -y 25 '" + command + "'");
  // q7 runs in its own process, so each batch of keys waits for the screen that is to take it.
  ASSERT_TRUE(t.waitFor("D a t a b a s e   I n d e x   O p t i o n s")) << t.pane();
  t.keys("c");
  ASSERT_TRUE(t.waitFor("Enter filename for the index file :")) << t.pane();
  t.keys("bycity Enter");
  ASSERT_TRUE(t.waitFor("Equation Mode")) << t.pane();
  t.keys("t");
  ASSERT_TRUE(t.waitFor("Level    Field         Direction")) << t.pane();
  t.keys("F1");
  ASSERT_TRUE(t.waitFor("CITY      ,C")) << t.pane();  // the Fieldnames list
  t.keys("Escape");
  // The first Tab passes CITY's direction, left ascending, and the second reaches level 2's field;
  // hence CITY+NAME without INVERT.
  t.keys("CITY Tab Tab NAME F10");
  ASSERT_TRUE(t.waitFor("Index equation :   CITY+NAME")) << t.pane();
  t.keys("F10");
  ASSERT_TRUE(t.waitFor("Create a new Index file")) << t.pane();
  t.keys("Escape");
  std::string status;
  // The shell creates `status` empty before echo fills it, so only the closing newline shows that
  // the exit code is complete.
  waitUntil([&] {
    status = dir.read(dir.root / "status");
    return !status.empty() && status.back() == '\n';
  });
  EXPECT_EQ(status, "0\n") << t.pane();
  int checked = -1;
  const std::string out =
      commandOutput(programPath("q7db") + " check " + (dir.root / "BYCITY.NDX").string() + " " +
                        (dir.root / "CUSTOMER.DBF").string() + " 2>&1",
                    &checked);
  EXPECT_EQ(checked, 0) << out;
  EXPECT_NE(out.find("entries: 20"), std::string::npos);
  // Names are eight characters wide from offset 16: the typed bycity is kept in capitals and
  // padded with two blanks.
  EXPECT_EQ(dir.read(dir.root / "CUSTOMER.DRF").substr(16, 8), "BYCITY  ");
}

}  // namespace
}  // namespace q7::test
