#include "letters/letter_channel.h"

#include "frame/kit.h"

namespace q7 {

namespace {

constexpr std::size_t kPendingLimit = 32 * 1024;
constexpr auto kRefreshInterval = std::chrono::milliseconds(33);
constexpr auto kLookInterval = std::chrono::milliseconds(20);
constexpr int kLinesPerClockReading = 16;
constexpr std::string_view kLineEnd = "\r\n";
// The rows the screen output scrolls.
constexpr int kTextRows = 24;

bool mirrors(const LetterChannel& c) {
  return c.out->destination == Destination::printer || c.out->destination == Destination::file;
}

// Shows the gathered text. Of a long stretch only its last 24 lines can stay on the screen:
// they are shown after 23 line ends, which take the place to the last row just as the lines
// before them would have, so the screen ends up the same.
void showMirror(LetterChannel& c) {
  if (c.shown.empty()) return;
  if (c.shownLineEnds >= 2 * kTextRows) {
    std::size_t tail = 0;
    for (int skip = c.shownLineEnds - kTextRows; skip > 0; --skip) tail = c.shown.find('\n', tail) + 1;
    std::string text;
    for (int i = 1; i < kTextRows; ++i) text += kLineEnd;
    text.append(c.shown, tail);
    mirrorText(*c.m, *c.out, text);
  } else {
    mirrorText(*c.m, *c.out, c.shown);
  }
  c.shown.clear();
  c.shownLineEnds = 0;
  c.screenUsed = true;
}

void write(LetterChannel& c, std::string_view text, bool lineEnd) {
  c.pending.append(text);
  if (lineEnd) c.pending.append(kLineEnd);
  if (mirrors(c)) {
    c.shown.append(text);
    if (lineEnd) {
      c.shown.append(kLineEnd);
      ++c.shownLineEnds;
    }
  }
  if (c.pending.size() > kPendingLimit) flushLetterChannel(c);
}

void singleStepPrompt(LetterChannel& c) {
  Module& m = *c.m;
  flushLetterChannel(c);
  const KitState kit = m.kit;
  setPosition(m, 25, 1);
  showKey(m, "SPACE", "Single step  ");
  showKey(m, "RETURN", "Cancel single-step    ");
  showKey(m, "Esc", "Abort");
  for (;;) {
    const Key key = readKey(m);
    if (key == keys::kEsc || isAbortKey(m, key)) throw LetterRunEnded{};
    if (key == keys::kEnter || matchesRole(key, m.block.keyTable.function[10])) {
      c.singleStep = false;
      break;
    }
    if (key == keys::kSpace) {
      c.singleStep = true;
      break;
    }
  }
  useNormal(m);
  setPosition(m, 25, 1);
  clearLine(m);
  m.kit = kit;
}

// After a counted line end: a look at the keyboard without waiting (Esc or the abort key
// end the run, another key brings up the prompt), or the prompt itself in single step.
void lookAtKeyboard(LetterChannel& c) {
  if (!c.singleStep) {
    if (!keyAvailable(*c.m)) return;
    flushLetterChannel(c);
    const Key key = readKey(*c.m);
    if (key == keys::kEsc || isAbortKey(*c.m, key)) throw LetterRunEnded{};
  }
  singleStepPrompt(c);
}

void lineCounted(LetterChannel& c) {
  const PageLayout& layout = *c.layout;
  // The count may end the page, which writes to the channel itself.
  if (layout.pageLines != 0 && c.out->destination != Destination::screen &&
      c.out->lineNumber + 1 > layout.pageBody())
    flushLetterChannel(c);
  countLine(*c.m, *c.out, layout);
  bool look = c.lookEveryLine || c.singleStep;
  if (++c.linesSinceClock >= kLinesPerClockReading) {
    c.linesSinceClock = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - c.lastRefresh >= kRefreshInterval) {
      c.lastRefresh = now;
      flushLetterChannel(c);
      c.m->console->refreshIfDue();
    }
    if (now - c.lastLook >= kLookInterval) {
      c.lastLook = now;
      look = true;
    }
  }
  if (look) lookAtKeyboard(c);
}

void eject(LetterChannel& c) {
  Module& m = *c.m;
  OutputChannel& out = *c.out;
  const PageLayout& layout = *c.layout;
  flushLetterChannel(c);
  if (out.destination != Destination::screen && layout.pageLines > 0 && m.block.printer.ejectType == 0) {
    for (; out.lineNumber <= layout.pageLines; ++out.lineNumber) printLine(m, out, "");
  }
  endPage(m, out);
  startPage(m, out, layout);
}

}  // namespace

void openLetterChannel(LetterChannel& c, Module& m, OutputChannel& out, const PageLayout& layout) {
  c.m = &m;
  c.out = &out;
  c.layout = &layout;
  c.pending.clear();
  c.shown.clear();
  c.shownLineEnds = 0;
  c.singleStep = false;
  c.lookEveryLine = m.block.session.headless;
}

LetterSink letterSinkOf(LetterChannel& c) {
  LetterSink sink;
  sink.write = [&c](std::string_view text, bool lineEnd) { write(c, text, lineEnd); };
  sink.channel = [&c](std::string_view bytes) { c.pending.append(bytes); };
  sink.countLine = [&c] { lineCounted(c); };
  sink.eject = [&c] { eject(c); };
  sink.pageNumber = [&c] { return c.out->pageNumber; };
  return sink;
}

void flushLetterChannel(LetterChannel& c) {
  if (!c.pending.empty()) {
    // A channel dropped after a device error takes nothing more.
    if (c.out->outputKind != OutputKind::none) printText(*c.m, *c.out, c.pending);
    c.pending.clear();
  }
  showMirror(c);
}

void dropMirror(LetterChannel& c) {
  c.shown.clear();
  c.shownLineEnds = 0;
}

}  // namespace q7
