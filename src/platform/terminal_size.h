// The size of the terminal at start-up, and getting the 80x25 the screen needs: a terminal
// that opens smaller (80x24 is the usual default) is asked to grow with the window-size
// request most terminals honour (CSI 8 ; rows ; columns t); one that does not is refused
// with a line that says how to give it the rows.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace q7 {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The terminal's size as the kernel has it, or none when it does not know it.
std::optional<TerminalSize> terminalSize(int fd);
// Whether a terminal of that size can show the whole screen.
bool fitsScreen(TerminalSize size);
// Asks the terminal on fd to grow to at least 80x25 and waits up to `wait` for it to do so.
// While it waits, a note says what was asked; it is erased again. True once the size fits.
bool askToFitScreen(int fd, TerminalSize size, std::chrono::milliseconds wait);
// The one line that refuses a terminal of that size, with the ways to make it larger.
std::string tooSmallAtStartText(TerminalSize size);
// The short form shown on the screen when the terminal shrinks later.
std::string tooSmallText(TerminalSize size);

}  // namespace q7
