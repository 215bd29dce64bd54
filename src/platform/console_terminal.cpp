// The terminal console over ncursesw: the 80x25 buffer shown with CP437 glyphs as Unicode,
// the 16 colours and blink of the attribute byte, the cursor's place, visibility and shape;
// keys decoded from the terminal in raw mode (Ctrl+C is the abort key, not a signal).
//
// The terminal is restored on every way out: shutdown (also from the console's destructor
// when an exception unwinds), exit() through an atexit hook, and signals (console_signals.h:
// SIGTERM and SIGHUP let the program end cleanly, fatal signals restore and end at once).

#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/console_back_ends.h"
#include "platform/console_signals.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_size.h"

// Last, because the terminal description header defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace q7 {

namespace {

constexpr int kEscapeWaitMs = 25;
// How long a terminal that opened too small is given to grow when asked to.
constexpr int kGrowWaitMs = 1500;
constexpr Key kRedrawKey = Key::character(12);   // Ctrl+L
constexpr Key kSuspendKey = Key::character(26);  // Ctrl+Z

// The terminal is in curses mode: exit() puts it back through an atexit hook.
bool gCursesActive = false;

}  // namespace

namespace {

void appendCapability(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value && value != reinterpret_cast<char*>(-1)) out += value;
}

bool validString(const char* value) { return value && value != reinterpret_cast<const char*>(-1); }

// The ncurses colour number of a DOS colour (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey; 8-15 their bright forms).
short cursesColour(int dos, bool sixteen) {
  static constexpr std::array<short, 8> kBase = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                 COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                 COLOR_YELLOW, COLOR_WHITE};
  short base = kBase[dos & 7];
  return static_cast<short>((sixteen && (dos & 8)) ? base + 8 : base);
}

bool useUtf8Locale() {
  ::setlocale(LC_CTYPE, "");
  if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0) return true;
  return ::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
}

// Whether $TERM describes a terminal that can show full screens (one that can move the
// cursor to any place and clear the screen); a dumb terminal or an unknown one is refused.
bool fullScreenTerminal(std::string& error) {
  const char* term = std::getenv("TERM");
  const std::string name = term ? term : "";
  int status = 0;
  if (name.empty() || setupterm(name.c_str(), STDOUT_FILENO, &status) != OK) {
    error = "a full-screen terminal is needed (TERM=" + name + " is unknown)";
    return false;
  }
  const bool full = validString(tigetstr(const_cast<char*>("cup"))) &&
                    validString(tigetstr(const_cast<char*>("clear")));
  del_curterm(cur_term);
  if (!full) {
    error = "a full-screen terminal is needed (TERM=" + name + " cannot place the cursor)";
    return false;
  }
  return true;
}

// Whether the screens are to be drawn without colour: NO_COLOR set and not empty.
bool noColourAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value && *value;
}

class TerminalBackEnd final : public ConsoleBackEnd {
 public:
  bool open(std::string& error) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      error = "not a terminal (use --headless for runs without one)";
      return false;
    }
    if (!fullScreenTerminal(error)) return false;
    if (const std::optional<TerminalSize> size = terminalSize(STDOUT_FILENO);
        size && !fitsScreen(*size) &&
        !askToFitScreen(STDOUT_FILENO, *size, std::chrono::milliseconds(kGrowWaitMs))) {
      error = tooSmallAtStartText(terminalSize(STDOUT_FILENO).value_or(*size));
      return false;
    }
    useUtf8Locale();
    ::tcgetattr(STDIN_FILENO, &savedModes_);
    set_escdelay(kEscapeWaitMs);
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      error = "cannot use the terminal (TERM=" +
              std::string(std::getenv("TERM") ? std::getenv("TERM") : "") + ")";
      return false;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    setUpColours();
    registerExtendedKeys();
    prepareRestore();
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    erase();
    return true;
  }

  ~TerminalBackEnd() override { close(); }

  void present(const ScreenBuffer& screen) override {
    if (!screen_) return;
    if (tooSmall()) {
      showTooSmall();
      return;
    }
    if (wasTooSmall_) {
      clearok(curscr, TRUE);
      shownValid_ = false;
      wasTooSmall_ = false;
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& cell = screen.at(row, column);
        std::size_t index = static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1);
        if (shownValid_ && shown_[index] == cell) continue;
        shown_[index] = cell;
        drawCell(row, column, cell);
      }
    }
    shownValid_ = true;
    curs_set(screen.cursorVisible ? 1 : 0);
    move(screen.cursorRow - 1, screen.cursorColumn - 1);
    refresh();
    setCursorShape(screen.cursorShape);
  }

  Key nextKey(bool wait) override {
    for (;;) {
      if (!pending_.empty()) {
        Key key = pending_.front();
        pending_.pop_front();
        // Ctrl+L redraws the whole screen and Ctrl+Z suspends the program; no screen has
        // either as a key of its own, so both reach the program as a resize: a redraw.
        if (key == kRedrawKey || key == kSuspendKey) {
          if (key == kSuspendKey) suspend();
          key = keys::kResize;
        }
        if (key == keys::kResize) {
          shownValid_ = false;
          clearok(curscr, TRUE);
          return key;
        }
        // Keys typed while the screen cannot be shown are dropped: the user cannot see them.
        if (tooSmall()) continue;
        return key;
      }
      timeout(wait ? -1 : 0);
      wint_t ch = 0;
      int kind = get_wch(&ch);
      if (kind == ERR) {
        // A stop signal interrupts the wait (no SA_RESTART), and the console acts on it.
        if (!wait || terminationSignal()) return {};
        continue;
      }
      const std::vector<Key> decoded = decodeTerminalInput(
          TerminalInput{kind == KEY_CODE_YES, static_cast<char32_t>(ch)},
          [] { return waitingInput(); }, [this](int code) { return fromCode(code); });
      pending_.insert(pending_.end(), decoded.begin(), decoded.end());
      // Input that gave no key (an unknown sequence, a mouse report) leaves nothing waiting.
      if (pending_.empty() && !wait) return {};
    }
  }

  void waitingForKey(const ScreenBuffer&) override {}

  void sound(Tone) override {
    if (screen_) beep();
  }

  std::size_t keysUsed() const override { return 0; }

  void shutdown(const ScreenBuffer&) override { close(); }

 private:
  // Stops the program as the shell's Ctrl+Z does, with the terminal as the shell had it,
  // and takes the terminal back when it is continued. The whole process group stops, so
  // that the shell sees the job stopped; in a group no shell watches, nothing stops.
  void suspend() {
    def_prog_mode();
    showShellCursor();
    endwin();
    disarmTerminalRestore();
    struct sigaction stop {
    }, old{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &old);
    ::kill(0, SIGTSTP);
    ::sigaction(SIGTSTP, &old, nullptr);
    reset_prog_mode();
    prepareRestore();
    shapeKnown_ = false;
  }

  void showShellCursor() {
    const char* se = tigetstr(const_cast<char*>("Se"));
    if (validString(se)) {
      putp(se);
      std::fflush(stdout);
    }
    curs_set(1);
  }

  bool tooSmall() const { return COLS < kScreenColumns || LINES < kScreenRows; }

  void showTooSmall() {
    erase();
    attrset(A_NORMAL);
    std::string text = tooSmallText({COLS, LINES});
    mvaddnstr(0, 0, text.c_str(), COLS);
    move(0, 0);
    refresh();
    wasTooSmall_ = true;
  }

  // One colour pair per foreground and background. Pair 0 is the terminal's light grey on
  // black, so the numbering puts light grey on black (attribute 07) there and needs one pair
  // less: pair = (foreground XOR 7) + foregrounds * background.
  void setUpColours() {
    if (noColourAsked() || !has_colors() || start_color() == ERR) return;
    sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 128;
    int foregrounds = sixteen_ ? 16 : 8;
    if (COLOR_PAIRS < foregrounds * 8) return;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < foregrounds; ++fg)
        if (short pair = pairOf(fg, bg); pair != 0)
          init_pair(pair, cursesColour(fg, sixteen_), cursesColour(bg, false));
    colours_ = true;
  }

  short pairOf(int fg, int bg) const {
    int foregrounds = sixteen_ ? 16 : 8;
    return static_cast<short>(((sixteen_ ? fg : fg & 7) ^ 7) + foregrounds * bg);
  }

  void drawCell(int row, int column, const Cell& cell) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
    if (colours_) {
      pair = pairOf(fg, bg);
      if (!sixteen_ && (fg & 8)) attrs |= A_BOLD;
    } else {
      // Without colours (none on the terminal, or NO_COLOR): dark on light is reverse, a
      // bright foreground is bold, which is what marks the hot letters, the highlighted
      // entry and the key names.
      if (bg > (fg & 7)) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
    }
    if (cell.attr & 0x80) attrs |= A_BLINK;
    wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attrs, pair, nullptr);
    // The last cell of the screen is inserted so that writing it cannot scroll.
    if (row == kScreenRows && column == kScreenColumns)
      mvins_wch(row - 1, column - 1, &glyph);
    else
      mvadd_wch(row - 1, column - 1, &glyph);
  }

  void setCursorShape(CursorShape shape) {
    if (shapeKnown_ && shape == shape_) return;
    shape_ = shape;
    shapeKnown_ = true;
    const char* ss = tigetstr(const_cast<char*>("Ss"));
    if (validString(ss)) {
      putp(tiparm(ss, shape == CursorShape::block ? 2 : 4));
      std::fflush(stdout);
    } else if (isendwin() == FALSE) {
      curs_set(shape == CursorShape::block ? 2 : 1);
    }
  }

  void registerExtendedKeys() {
    for (const auto& name : extendedKeyNames()) {
      const char* sequence = tigetstr(const_cast<char*>(name.capability));
      if (!validString(sequence)) continue;
      int code = key_defined(sequence);
      if (code > 0) extendedCodes_.push_back({code, name.key});
    }
  }

  // The sequence that puts the terminal back as the shell had it, for the signal handlers.
  void prepareRestore() {
    std::string sequence;
    appendCapability(sequence, "sgr0");
    appendCapability(sequence, "cnorm");
    appendCapability(sequence, "rmkx");
    appendCapability(sequence, "rmcup");
    appendCapability(sequence, "Se");
    armTerminalRestore(savedModes_, sequence);
    gCursesActive = true;
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      std::atexit([] {
        if (gCursesActive && !isendwin()) {
          gCursesActive = false;
          disarmTerminalRestore();
          endwin();
        }
      });
    }
  }

  void close() {
    if (!screen_) return;
    showShellCursor();
    endwin();
    gCursesActive = false;
    disarmTerminalRestore();
    delscreen(screen_);
    screen_ = nullptr;
  }

  Key fromCode(int code) {
    for (const auto& [extended, key] : extendedCodes_)
      if (extended == code) return key;
    return keyFromCursesCode(code);
  }

  // The input already waiting after an ESC, without waiting for more.
  static std::optional<TerminalInput> waitingInput() {
    timeout(0);
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) return std::nullopt;
    return TerminalInput{kind == KEY_CODE_YES, static_cast<char32_t>(ch)};
  }

  SCREEN* screen_ = nullptr;
  termios savedModes_{};
  bool colours_ = false;
  bool sixteen_ = false;
  bool shownValid_ = false;
  bool wasTooSmall_ = false;
  bool shapeKnown_ = false;
  CursorShape shape_ = CursorShape::underline;
  std::array<Cell, kScreenRows * kScreenColumns> shown_{};
  std::vector<std::pair<int, Key>> extendedCodes_;
  std::deque<Key> pending_;
};

}  // namespace

std::unique_ptr<ConsoleBackEnd> openTerminalBackEnd(std::string& error) {
  auto backEnd = std::make_unique<TerminalBackEnd>();
  if (!backEnd->open(error)) return nullptr;
  return backEnd;
}

}  // namespace q7
