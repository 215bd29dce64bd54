// The README's walk through the modules, typed into q7 in a real terminal: each step's keys
// (the comment "<!-- keys: ... -->" before its screen) are sent one at a time, and the pane
// must then show the screen the README prints, so that the screenshots stay true.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/commands.h"
#include "support/session.h"
#include "support/tmux.h"

namespace q7::test {
namespace {

struct WalkStep {
  std::vector<std::string> keys;  // tmux send-keys names; "text:WORD" types WORD
  std::string screen;
};

std::string withoutTrailingBlanks(const std::string& text) {
  std::istringstream lines(text);
  std::string out, line;
  while (std::getline(lines, line)) out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  while (out.size() >= 2 && out.ends_with("\n\n")) out.pop_back();
  return out;
}

std::vector<WalkStep> readmeWalk() {
  std::ifstream in(std::string(Q7_SOURCE_DIR) + "/README.md");
  std::vector<WalkStep> steps;
  std::string line;
  const std::string mark = "<!-- keys:";
  while (std::getline(in, line)) {
    if (!line.starts_with(mark)) continue;
    WalkStep step;
    std::istringstream words(line.substr(mark.size(), line.rfind("-->") - mark.size()));
    for (std::string key; words >> key;) step.keys.push_back(key);
    std::getline(in, line);  // the opening fence
    while (std::getline(in, line) && line != "```") step.screen += line + "\n";
    step.screen = withoutTrailingBlanks(step.screen);
    steps.push_back(step);
  }
  return steps;
}

TEST(ReadmeWalk, EveryScreenOfTheWalkIsWhatASessionShows) {
  if (commandOutput("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<WalkStep> steps = readmeWalk();
  ASSERT_GE(steps.size(), 5u);
  // The sample as scripts/demo makes it: the table, its letters, form, rules and index.
  SuiteDir dir;
  const std::string sample = (dir.root / "sample").string();
  int status = -1;
  commandOutput("Q7DB=" + programPath("q7db") + " " + Q7_SOURCE_DIR + "/scripts/demo-files " +
                    sample + " >/dev/null 2>&1",
                &status);
  ASSERT_EQ(status, 0);
  Tmux t;
  t.tmux("new-session -d -s q7 -x 80 -y 25 'cd " + sample + " && Q7_HOME=" + sample +
         "/home Q7_NOW=" + dir.now + " TMPDIR=" + (dir.root / "tmp").string() + " " +
         programPath("q7") + " CUSTOMER.DBF; sleep 60'");
  ASSERT_TRUE(t.waitFor("M a i n   M e n u")) << t.pane();
  const auto styled = [&] { return t.tmux("capture-pane -p -e -t q7"); };
  for (const WalkStep& step : steps) {
    for (const std::string& key : step.keys) {
      // One key at a time, the next once the screen has answered it (its colours count: a
      // highlight that moves changes no text) and stayed so for a moment.
      const std::string before = styled();
      if (key.starts_with("text:"))
        t.tmux("send-keys -t q7 -l " + key.substr(5));
      else
        t.keys(key);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (styled() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      for (std::string last; (last = styled()) != before;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (styled() == last) break;
      }
    }
    std::string shown;
    waitUntil([&] { return (shown = withoutTrailingBlanks(t.pane())) == step.screen; });
    EXPECT_EQ(shown, step.screen) << "after the keys " << ::testing::PrintToString(step.keys);
  }
}

}  // namespace
}  // namespace q7::test
