// Waiting for a condition, and q7 in a real terminal: a tmux session of 80x25 on a server of
// its own, its pane read back as text.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/commands.h"

namespace q7::test {

// Polls done every poll until it holds; false after half a minute (generous, for a busy
// machine).
template <typename Done>
bool waitUntil(Done done, std::chrono::milliseconds poll = std::chrono::milliseconds(50)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

struct Tmux {
  std::string server = "q7test" + std::to_string(::getpid());
  Tmux() = default;
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  ~Tmux() { tmux("kill-server"); }
  // A tmux command on this server, with what it printed.
  std::string tmux(const std::string& args) const {
    return commandOutput("tmux -L " + server + " -f /dev/null " + args + " 2>&1");
  }
  // The text of the session's pane.
  std::string pane() const { return tmux("capture-pane -p -t q7"); }
  bool waitFor(const std::string& text) const {
    return waitUntil([&] { return pane().find(text) != std::string::npos; });
  }
  // Keys as tmux send-keys names them ("Enter", "F10", "abc").
  void keys(const std::string& keys) const { tmux("send-keys -t q7 " + keys); }
};

}  // namespace q7::test
