// The terminal console in a real terminal: q7termcheck runs in a detached tmux session, keys
// are sent with send-keys and the screen is read back with capture-pane.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <filesystem>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#include "support/commands.h"
#include "support/temp_dir.h"

namespace q7 {

namespace {

std::string run(const std::string& command) { return test::commandOutput(command); }

// One tmux server of its own, with a session whose single pane runs the check program and
// then records how it ended and the terminal modes it left.
class TmuxPane {
 public:
  TmuxPane(const std::string& terminal, int width, int height, const std::string& arguments = "") {
    static int sessions = 0;
    socket_ = "q7test-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
    dir_.write("tmux.conf", "set -g status off\nset -g default-terminal " + terminal + "\n");
    std::string program = test::programPath("q7termcheck") + " " + arguments;
    std::string shell = "env LANG=C.UTF-8 " + program + "; echo \"EXITED $?\"; stty -a > " +
                        (dir_ / "stty.txt").string() + "; sleep 60";
    run(tmux() + " -f " + (dir_ / "tmux.conf").string() + " new-session -d -s q7 -x " +
        std::to_string(width) + " -y " + std::to_string(height) + " '" + shell + "'");
  }
  ~TmuxPane() { run(tmux() + " kill-server 2>/dev/null"); }

  std::string tmux() const { return "tmux -L " + socket_; }
  const test::TempDir& dir() const { return dir_; }
  std::string capture(bool attributes = false) const {
    return run(tmux() + " capture-pane -p -N " + (attributes ? "-e " : "") + "-t q7");
  }
  // The pane's rows, from 1.
  std::string row(int n) const {
    std::string text = capture();
    std::size_t pos = 0;
    for (int i = 1; i < n && pos != std::string::npos; ++i) pos = text.find('\n', pos) + 1;
    if (pos == std::string::npos) return "";
    std::string line = text.substr(pos, text.find('\n', pos) - pos);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  void send(const std::string& keys) const { run(tmux() + " send-keys -t q7 " + keys); }
  void resize(int width, int height) const {
    run(tmux() + " resize-window -t q7 -x " + std::to_string(width) + " -y " +
        std::to_string(height));
  }
  // Waits until the pane shows the text; false after ten seconds, or as many as given.
  bool waitFor(const std::string& text, bool attributes = false, int seconds = 10) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (capture(attributes).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The terminal modes after the program ended were the shell's again.
  void expectTerminalRestored() const {
    ASSERT_TRUE(waitFor("EXITED")) << capture();
    std::string modes;
    for (int i = 0; i < 100 && modes.empty(); ++i) {
      modes = dir_.read("stty.txt");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> words;
    for (std::size_t pos = 0; pos < modes.size();) {
      std::size_t end = modes.find_first_of(" \n;", pos);
      if (end == std::string::npos) end = modes.size();
      if (end > pos) words.push_back(modes.substr(pos, end - pos));
      pos = end + 1;
    }
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost", "ixon"})
      EXPECT_NE(std::find(words.begin(), words.end(), mode), words.end())
          << mode << " in " << modes;
    EXPECT_EQ(capture().find("T e r m"), std::string::npos);  // the program's screen is gone
  }

 private:
  test::TempDir dir_;
  std::string socket_;
};

bool haveTmux() { return run("command -v tmux").find("tmux") != std::string::npos; }

}  // namespace

class TerminalConsole : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalConsole, DrawsGlyphsAndDecodesKeys) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane(GetParam(), 80, 25);
  ASSERT_TRUE(pane.waitFor("T e r m   C h e c k")) << pane.capture();
  EXPECT_EQ(pane.row(3), "    ╔══════════════════════════════╗");
  EXPECT_NE(pane.row(5).find("║ Box ░▒▓ ►◄→ ▌ é              ║"), std::string::npos);
  EXPECT_NE(pane.row(9).find("████████████████  blink"), std::string::npos);
  std::string styled = pane.capture(true);
  EXPECT_TRUE(std::regex_search(styled, std::regex("\x1b\\[([0-9]+;)*5(;[0-9]+)*m"))) << "blink";
  // Bright yellow on blue: a bright colour of its own, or bold yellow with eight colours.
  const char* yellowOnBlue =
      std::string(GetParam()) == "screen" ? "\x1b[1m\x1b[33m\x1b[44m╔" : "\x1b[93m\x1b[44m╔";
  EXPECT_NE(styled.find(yellowOnBlue), std::string::npos) << "yellow on blue";

  pane.send(
      "F10 C-Left C-Right Up Down Left Right C-c M-F10 M-e BTab PPage NPage C-PPage "
      "C-NPage C-Home C-End Home End IC DC BSpace C-h F1 F5 Enter Tab Escape é a");
  const std::string expected =
      "F10 CtrlLeft CtrlRight Up Down Left Right Abort AltF10 AltE ShiftTab PgUp PgDn CtrlPgUp "
      "CtrlPgDn CtrlHome CtrlEnd Home End Ins Del Bksp Bksp F1 F5 Enter Tab Esc é a ";
  // The names run on over rows 12 to 14; compared without blanks, which the rows' ends lose.
  auto compact = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    std::string keys = pane.row(12) + pane.row(13) + pane.row(14);
    shown = compact(keys).find(compact(expected)) != std::string::npos;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(shown) << pane.capture();
  pane.send("q");
  pane.expectTerminalRestored();
  EXPECT_TRUE(pane.waitFor("EXITED 0"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalConsole, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name == "screen" ? std::string("Screen") : std::string("Tmux256");
                         });

TEST(TerminalConsoleSize, TooSmallAtStartIsRefusedWithOneLine) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane("tmux-256color", 60, 20);
  ASSERT_TRUE(pane.waitFor("EXITED 2")) << pane.capture();
  // One line, which the pane's 60 columns break over rows.
  std::string text = pane.capture();
  std::erase(text, '\n');
  EXPECT_TRUE(
      text.starts_with("q7termcheck: Terminal too small (60x20): needs 80x25; make the "
                       "window larger, run `resize -s 25 80`, or in tmux `tmux "
                       "resize-window -x 80 -y 25`EXITED 2"))
      << pane.capture();
}

TEST(TerminalConsoleSize, ShrinkingShowsTheMessageAndGrowingRedraws) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane("tmux-256color", 80, 25);
  ASSERT_TRUE(pane.waitFor("T e r m   C h e c k")) << pane.capture();
  pane.resize(60, 20);
  ASSERT_TRUE(pane.waitFor("Terminal too small (60x20): needs 80x25")) << pane.capture();
  EXPECT_EQ(pane.capture().find("╔"), std::string::npos);
  pane.send("x");  // typed blind: dropped
  pane.resize(80, 25);
  ASSERT_TRUE(pane.waitFor("╔══")) << pane.capture();
  EXPECT_EQ(pane.capture().find("too small"), std::string::npos);
  pane.send("y");
  ASSERT_TRUE(pane.waitFor("Keys: y ")) << pane.capture();
  pane.send("q");
  pane.expectTerminalRestored();
}

TEST(TerminalConsoleInput, PastedEscapesLongSequencesAndMouseReportsTypeNothing) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane("tmux-256color", 80, 25);
  ASSERT_TRUE(pane.waitFor("T e r m   C h e c k")) << pane.capture();
  // A paste reaches the program as one burst of bytes, as the terminal received them.
  auto paste = [&](const std::string& name, const std::string& bytes) {
    pane.dir().write(name, bytes);
    run(pane.tmux() + " load-buffer " + (pane.dir() / name).string() + " && " + pane.tmux() +
        " paste-buffer -t q7");
  };
  // The key names of rows 12 to 24 without blanks, which the rows' ends lose.
  auto keysShown = [&] {
    std::string text;
    for (int row = 12; row <= 24; ++row) text += pane.row(row);
    std::erase(text, ' ');
    return text;
  };
  paste("escapes", std::string(100000, '\x1b'));
  pane.send("x");
  // Every key is shown as it comes: a sanitizer build takes its time over 100,000 of them.
  ASSERT_TRUE(pane.waitFor("Keys read: 100001", false, 150)) << pane.row(11);
  EXPECT_TRUE(keysShown().ends_with("EscEscx")) << keysShown();
  // A sequence of 62 bytes, an X10 mouse report, SGR mouse reports: none of it is typed.
  paste("sequences",
        "\x1b[" + std::string(60, ';') + "5D" + "\x1b[M !!" + "\x1b[<0;12;5M\x1b[<0;12;5m" + "y");
  pane.send("-H 1b 5b 4d 21 22 22");
  pane.send("z");
  ASSERT_TRUE(pane.waitFor("Keys read: 100003")) << pane.capture();
  EXPECT_TRUE(keysShown().ends_with("Escxyz")) << keysShown();
  pane.send("q");
  pane.expectTerminalRestored();
  EXPECT_TRUE(pane.waitFor("EXITED 0"));
}

TEST(TerminalConsoleSignals, FatalSignalsRestoreTheTerminal) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT}) {
    test::TempDir dir;
    const std::string pidFile = (dir / "pid").string();
    TmuxPane pane("tmux-256color", 80, 25, pidFile);
    ASSERT_TRUE(pane.waitFor("T e r m   C h e c k")) << pane.capture();
    std::string pid;
    for (int i = 0; i < 100 && pid.empty(); ++i) {
      pid = dir.read("pid");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(::kill(std::stoi(pid), sig), 0);
    pane.expectTerminalRestored();
    EXPECT_TRUE(pane.waitFor("EXITED " + std::to_string(128 + sig))) << sig << pane.capture();
  }
}

TEST(TerminalConsoleSignals, SigtermRestoresTheTerminal) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  test::TempDir dir;
  std::string pidFile = (dir / "pid").string();
  TmuxPane pane("tmux-256color", 80, 25, pidFile);
  ASSERT_TRUE(pane.waitFor("T e r m   C h e c k")) << pane.capture();
  std::string pid;
  for (int i = 0; i < 100 && pid.empty(); ++i) {
    pid = dir.read("pid");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(::kill(std::stoi(pid), SIGTERM), 0);
  pane.expectTerminalRestored();
  EXPECT_TRUE(pane.waitFor("EXITED 143"));
  // The program was let clean up before it ended by the signal.
  EXPECT_TRUE(std::filesystem::exists(pidFile + ".stopped"));
}

}  // namespace q7
