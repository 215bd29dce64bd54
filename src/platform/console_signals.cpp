#include "platform/console_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/console.h"

namespace q7 {

namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGHUP};
constexpr std::array kFatalSignals = {SIGQUIT, SIGINT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// How long a program has to end cleanly after SIGTERM or SIGHUP.
constexpr unsigned kStopGraceSeconds = 5;

// What the handlers need, prepared outside them. A process has one terminal and one set of
// signal dispositions, so this is the one place that state is global.
struct SignalState {
  volatile sig_atomic_t stopSignal = 0;  // SIGTERM or SIGHUP received, not yet acted on
  volatile sig_atomic_t restoreArmed = 0;
  bool stopWatched = false;
  termios savedModes{};
  std::array<char, 256> sequence{};
  std::size_t sequenceLength = 0;
  std::array<struct sigaction, kFatalSignals.size()> oldFatalActions{};
};
SignalState gSignals;

// The stack the handlers run on, so that a stack overflow still reaches them.
alignas(16) std::array<char, 64 * 1024> gHandlerStack;

void restoreTerminal() {
  if (!gSignals.restoreArmed) return;
  gSignals.restoreArmed = 0;
  [[maybe_unused]] auto n =
      ::write(STDOUT_FILENO, gSignals.sequence.data(), gSignals.sequenceLength);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.savedModes);
}

// Ends the process by the signal itself, so that its parent sees how it ended (and a fault
// leaves its core): the default action, and the signal unblocked since its own handler may
// be running.
[[noreturn]] void endNow(int sig) {
  restoreTerminal();
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // not reached: every signal handled here ends the process by default
}

void onSignal(int sig) {
  if (sig == SIGALRM) {
    if (gSignals.stopSignal) endNow(gSignals.stopSignal);
    return;
  }
  if ((sig == SIGTERM || sig == SIGHUP) && !gSignals.stopSignal) {
    gSignals.stopSignal = sig;
    ::alarm(kStopGraceSeconds);
    return;
  }
  endNow(sig);
}

struct sigaction handlerAction() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_flags = SA_ONSTACK;  // no SA_RESTART: a stop signal interrupts a waiting read
  sigemptyset(&action.sa_mask);
  return action;
}

void useHandlerStack() {
  static bool done = false;
  if (done) return;
  done = true;
  stack_t stack{};
  stack.ss_sp = gHandlerStack.data();
  stack.ss_size = gHandlerStack.size();
  ::sigaltstack(&stack, nullptr);
}

}  // namespace

int terminationSignal() { return gSignals.stopSignal; }

[[noreturn]] void endByTerminationSignal(int sig) {
  ::alarm(0);
  endNow(sig);
}

void watchStopSignals() {
  if (gSignals.stopWatched) return;
  gSignals.stopWatched = true;
  useHandlerStack();
  const struct sigaction action = handlerAction();
  for (int sig : kStopSignals) ::sigaction(sig, &action, nullptr);
  ::sigaction(SIGALRM, &action, nullptr);
}

void armTerminalRestore(const termios& savedModes, std::string_view restoreSequence) {
  watchStopSignals();
  gSignals.savedModes = savedModes;
  gSignals.sequenceLength = std::min(restoreSequence.size(), gSignals.sequence.size());
  std::memcpy(gSignals.sequence.data(), restoreSequence.data(), gSignals.sequenceLength);
  const struct sigaction action = handlerAction();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    ::sigaction(kFatalSignals[i], &action, &gSignals.oldFatalActions[i]);
  gSignals.restoreArmed = 1;
}

void disarmTerminalRestore() {
  if (!gSignals.restoreArmed) return;
  gSignals.restoreArmed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    ::sigaction(kFatalSignals[i], &gSignals.oldFatalActions[i], nullptr);
}

}  // namespace q7
