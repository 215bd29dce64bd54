// Record editing in a real terminal: a tmux pane of 80x25 running q7 on the sample database
// and its rules, a record edited with the keys a user presses while another program changes
// it behind the session's back: the save asks before it writes over that change.
#include <gtest/gtest.h>

#include <string>

#include "support/commands.h"
#include "support/independent_reader.h"
#include "support/session.h"
#include "support/tmux.h"

namespace q7::test {
namespace {

TEST(EditTerminal, ARecordChangedElsewhereIsNotOverwrittenUnasked) {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  SuiteDir dir;
  const std::string dbf = dir.makeSample().string();
  Tmux t;
  const std::string command = "cd " + dir.root.string() + " && Q7_HOME=" + dir.home.string() +
                              " TMPDIR=" + (dir.root / "tmp").string() + " " + programPath("q7") +
                              " --module edit CUSTOMER.DBF; echo $? >status";
  t.tmux("new-session -d -s q7 -x 80 -y 25 '" + command + "'");
  ASSERT_TRUE(t.waitFor("E d i t   R e c o r d s")) << t.pane();
  t.keys("Enter");
  ASSERT_TRUE(t.waitFor("Record 1")) << t.pane();
  int status = 0;
  commandOutput(
      "perl -MXBase -e '$t=XBase->new(shift) or die; $t->update_record_hash(0, COMPANY => "
      "\"Elsewhere\") "
      "or die; $t->close' " +
          shellQuoted(dbf),
      &status);
  ASSERT_EQ(status, 0);
  t.keys("Down Down Acme F10");
  ASSERT_TRUE(t.waitFor("changed by another program")) << t.pane();
  t.keys("N");
  t.keys("Escape");
  ASSERT_TRUE(t.waitFor("Abandon changes?")) << t.pane();
  t.keys("Y");
  ASSERT_TRUE(t.waitFor("E d i t   R e c o r d s")) << t.pane();
  t.keys("Escape");
  std::string exit;
  waitUntil([&] {
    exit = dir.read(dir.root / "status");
    return !exit.empty() && exit.back() == '\n';
  });
  EXPECT_EQ(exit, "0\n") << t.pane();
  EXPECT_NE(dbfreadRows(dbf).front().find("|Elsewhere|"), std::string::npos)
      << dbfreadRows(dbf).front();
}

}  // namespace
}  // namespace q7::test
