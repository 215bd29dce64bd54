// Opens the terminal console, draws a box of CP437 line characters in colour, and shows the
// name of every key it reads until "q" is typed (the last ones when they fill rows 12 to 24),
// and how many it read on row 11. The terminal test drives it under tmux.
// With an argument, writes its process id to that file once the screen is up.

#include <unistd.h>
#include <cstdio>
#include <string>

#include "platform/console.h"

namespace {

void writeText(q7::ScreenBuffer& screen, int row, int column, const std::string& text,
               uint8_t attr) {
  for (char c : text) {
    if (column > q7::kScreenColumns) {
      column = 1;
      ++row;
    }
    if (row > q7::kScreenRows) return;
    screen.at(row, column++) = q7::Cell{static_cast<uint8_t>(c), attr};
  }
}

void drawBox(q7::ScreenBuffer& screen) {
  const uint8_t frame = q7::attributeOf(14, 1);
  writeText(screen, 3, 5, "\xC9" + std::string(30, '\xCD') + "\xBB", frame);
  for (int row = 4; row <= 6; ++row) {
    writeText(screen, row, 5, "\xBA" + std::string(30, ' ') + "\xBA", frame);
  }
  writeText(screen, 7, 5, "\xC8" + std::string(30, '\xCD') + "\xBC", frame);
  writeText(screen, 5, 7, "Box \xB0\xB1\xB2 \x10\x11\x1A \xDD \x82", frame);
  for (int colour = 0; colour < 16; ++colour)
    writeText(screen, 9, 5 + colour, "\xDB", q7::attributeOf(colour, 0));
  writeText(screen, 9, 23, "blink", q7::attributeOf(16 + 12, 7));
}

}  // namespace

int main(int argc, char** argv) {
  q7::ConsoleOptions options;
  std::string error;
  auto console = q7::openConsole(options, error);
  if (!console) {
    std::fprintf(stderr, "q7termcheck: %s\n", error.c_str());
    return 2;
  }
  q7::ScreenBuffer& screen = console->screen;
  screen.clear();
  writeText(screen, 1, 1, std::string(80, ' '), q7::attributeOf(0, 7));
  writeText(screen, 1, 32, "T e r m   C h e c k", q7::attributeOf(0, 7));
  drawBox(screen);
  writeText(screen, 12, 1, "Keys:", 0x07);
  screen.cursorRow = 12;
  screen.cursorColumn = 7;
  console->present();
  if (argc > 1) {
    if (FILE* pidFile = std::fopen(argv[1], "w")) {
      std::fprintf(pidFile, "%d\n", static_cast<int>(::getpid()));
      std::fclose(pidFile);
    }
  }
  std::string names;
  long count = 0;
  constexpr std::size_t kShown = 12 * 80;
  try {
    for (;;) {
      q7::Key key = console->readKey();
      if (key == q7::Key::character('q')) break;
      std::string name = q7::keyName(key);
      if (name.empty()) name = key.isExtended() ? "?" : std::string(1, static_cast<char>(key.ch()));
      names += name + " ";
      if (names.size() > kShown) names.erase(0, names.find(' ', names.size() - kShown) + 1);
      writeText(screen, 11, 1, "Keys read: " + std::to_string(++count), 0x07);
      for (int row = 12; row <= 24; ++row) writeText(screen, row, 1, std::string(80, ' '), 0x07);
      writeText(screen, 12, 1, "Keys:", 0x07);
      writeText(screen, 12, 7, names, 0x07);
      if (key == q7::keys::kIns) {
        screen.cursorShape = screen.cursorShape == q7::CursorShape::block
                                 ? q7::CursorShape::underline
                                 : q7::CursorShape::block;
      }
    }
  } catch (const q7::TerminationRequested& stop) {
    // Asked to end: clean up first (here: a note beside the pid file), then end by the signal.
    console->shutdown();
    if (argc > 1) {
      if (FILE* note = std::fopen((std::string(argv[1]) + ".stopped").c_str(), "w"))
        std::fclose(note);
    }
    q7::endByTerminationSignal(stop.signal);
  }
  console->shutdown();
  return 0;
}
