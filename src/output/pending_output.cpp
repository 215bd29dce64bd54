// The channel's pending bytes and the mirrored text that waits for them: printed text goes
// to the printer or the listing file in blocks, and is shown on the screen only once its
// block is written.
#include "output/pending_output.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/failure.h"
#include "output/channel_io.h"
#include "output/device_error.h"

namespace q7 {

namespace {

constexpr std::size_t kPendingLimit = 32 * 1024;
constexpr std::string_view kLineEnd = "\r\n";
// The rows the screen output scrolls.
constexpr int kTextRows = 24;

bool keepsPending(const OutputChannel& out) {
  return out.destination == Destination::printer || out.destination == Destination::file;
}

void print(Module& m, OutputChannel& out, std::string_view text, bool lineEnd);

// The held start of the page is written before the first text printed on it; empty lines
// join it, since they print nothing.
bool heldBack(Module& m, OutputChannel& out, std::string_view text, bool lineEnd) {
  if (!out.pageHeld) return false;
  if (text.empty()) {
    if (lineEnd) out.heldStart.append(kLineEnd);
    return true;
  }
  out.pageHeld = false;
  const std::string start = std::exchange(out.heldStart, {});
  const std::string shown = std::exchange(out.heldShown, {});
  if (!start.empty()) print(m, out, start, false);
  mirrorText(m, out, shown);
  return false;
}

void print(Module& m, OutputChannel& out, std::string_view text, bool lineEnd) {
  if (heldBack(m, out, text, lineEnd)) return;
  if (!keepsPending(out)) {
    // The screen shows everything at once.
    writeProtected(m, out, text);
    if (lineEnd) writeProtected(m, out, kLineEnd);
    return;
  }
  out.pending.append(text);
  if (lineEnd) out.pending.append(kLineEnd);
  if (out.pending.size() >= kPendingLimit) flushOutput(m, out);
}

// Shows the mirrored text. Of a long stretch only its last 24 lines can stay on the screen:
// they are shown after 23 line ends, which take the place to the last row just as the lines
// before them would have, so the screen ends up the same.
void showMirror(Module& m, OutputChannel& out) {
  if (out.mirror.empty()) return;
  std::string text;
  text.swap(out.mirror);
  const int lineEnds = std::exchange(out.mirrorLineEnds, 0);
  if (lineEnds >= 2 * kTextRows) {
    std::size_t tail = 0;
    for (int skip = lineEnds - kTextRows; skip > 0; --skip) tail = text.find('\n', tail) + 1;
    std::string shown;
    for (int i = 1; i < kTextRows; ++i) shown += kLineEnd;
    shown.append(text, tail);
    showOnScreen(m, out, shown);
  } else {
    showOnScreen(m, out, text);
  }
  // The room is kept for the next text.
  text.clear();
  out.mirror.swap(text);
}

}  // namespace

void printLine(Module& m, OutputChannel& out, std::string_view text) { print(m, out, text, true); }

void printText(Module& m, OutputChannel& out, std::string_view text) { print(m, out, text, false); }

void flushOutput(Module& m, OutputChannel& out) {
  if (out.pending.empty()) {
    showMirror(m, out);
    return;
  }
  // A channel dropped after a device error takes nothing more.
  if (out.outputKind == OutputKind::none || !out.open) {
    out.pending.clear();
    dropMirror(out);
    return;
  }
  // The block is taken out of the channel while it is written: Exit at the device-error
  // prompt drops the channel, and with it the block.
  std::string block;
  block.swap(out.pending);
  try {
    writeProtected(m, out, block);
  } catch (const Failure&) {
    // A failure for the error trap (a full disk) leaves a device that takes no more: the
    // channel is dropped as Exit drops it, so that no close writes to it as if it could.
    abandonChannel(out);
    throw;
  }
  block.clear();
  out.pending.swap(block);
  showMirror(m, out);
}

void mirrorText(Module&, OutputChannel& out, std::string_view text) {
  if (!keepsPending(out)) return;
  out.mirror.append(text);
  out.mirrorLineEnds += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void mirrorLineEnd(Module& m, OutputChannel& out) { mirrorText(m, out, kLineEnd); }

void dropMirror(OutputChannel& out) {
  out.mirror.clear();
  out.mirrorLineEnds = 0;
}

}  // namespace q7
