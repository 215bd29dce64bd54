/*
 * Reads a terminal's size from the kernel, compares it with what the screen needs and, when it
 * falls short, writes a resize request and polls. The request brings no reply to read: success
 * shows only in a later size query on the same descriptor. The two text builders only word a
 * refusal and write nothing themselves.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/screen.h"

namespace q7 {

namespace {

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An error ends the output quietly, since the text is only a note and a request whose effect
    // is measured separately.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
  winsize size{};
  // A call that succeeds can still report 0 columns or rows, meaning the size is unknown.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool fitsScreen(TerminalSize size) {
  return size.columns >= kScreenColumns && size.rows >= kScreenRows;
}

bool askToFitScreen(int fd, TerminalSize size, std::chrono::milliseconds wait) {
  // Neither dimension is asked to shrink: 100x24 asks for 100x25.
  const int rows = std::max(size.rows, kScreenRows);
  const int columns = std::max(size.columns, kScreenColumns);
  const std::string note =
      "Asking the terminal for " + std::to_string(columns) + "x" + std::to_string(rows) + "...";
  writeAll(fd, note + "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t");
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool fits = false;
  for (;;) {
    // Measuring before testing the deadline gives even a wait of 0 one check.
    const std::optional<TerminalSize> now = terminalSize(fd);
    fits = now && fitsScreen(*now);
    if (fits || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  writeAll(fd, "\r\x1b[K");
  return fits;
}

std::string tooSmallText(TerminalSize size) {
  return "Terminal too small (" + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
         "): needs 80x25";
}

std::string tooSmallAtStartText(TerminalSize size) {
  std::string tmuxSize;
  if (size.columns < kScreenColumns) tmuxSize += " -x 80";
  if (size.rows < kScreenRows) tmuxSize += " -y 25";
  return tooSmallText(size) + "; make the window larger, run `resize -s 25 80`, or in tmux " +
         "`tmux resize-window" + tmuxSize + "`";
}

}  // namespace q7
