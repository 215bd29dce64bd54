// How a session ends on a signal, for both console back ends.
//
// SIGTERM and SIGHUP ask the session to end: the handler only notes the signal and sets an
// alarm; the console's key routines then throw TerminationRequested, so that the program
// writes back what it holds (open indexes) and ends by the same signal. A second such signal,
// or the alarm after a few seconds, ends the process at once.
//
// While a terminal is in use, the fatal signals (SIGQUIT, SIGINT, SIGABRT, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL) and the forced end above first write the prepared restore sequence and put
// the saved terminal modes back (both async-signal-safe), on a stack of their own so that a
// stack overflow is restored too, and then raise the signal again.
#pragma once

#include <termios.h>

#include <string_view>

namespace q7 {

// Installs the handlers of SIGTERM and SIGHUP; safe to call again.
void watchStopSignals();
// A terminal is in use: what puts it back as the shell had it, and the handlers of the fatal
// signals that do so.
void armTerminalRestore(const termios& savedModes, std::string_view restoreSequence);
// The terminal was put back by the program itself: the fatal signals act as before.
void disarmTerminalRestore();

}  // namespace q7
