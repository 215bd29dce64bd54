// The headless console: the screen is only a buffer, keys come from a key script (the
// options' text, else the key file, else standard input), and a dump of the screen is
// appended to the screens file each time a program waits for a key and once more at exit.
//
// A key script spans the whole session: each program is told how many keys earlier programs
// used (ConsoleOptions::scriptOffset) and skips them. Standard input is read one byte at a
// time, never ahead, so the next program of the session finds the rest of it in the stream;
// there the keys used before are already gone and nothing is skipped.
//
// A look at the keyboard without waiting finds a key only where a key script file or text
// marks one with {Ahead} (and uses up an {Idle} mark); standard input is never looked at
// ahead, and a waiting read passes over the marks.
//
// SIGTERM and SIGHUP end a headless run as they end a terminal one (console_signals.h): the
// program writes back what it holds, writes its last dump and ends by the signal.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/console_back_ends.h"
#include "platform/console_signals.h"
#include "platform/escaped_text.h"
#include "platform/host_file.h"

namespace q7 {

namespace {

// Writes all of data to the screens file, retrying after interruptions; false with errno set
// on failure. The screens file is what a test observes, so it stays outside the injected
// file faults.
bool writeAllBytes(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads script tokens from standard input without reading past the token.
class StdinScript {
 public:
  // The next key, or nullopt at the end of the input, after a malformed token, or when a
  // stop signal interrupted the wait (then ended() is false).
  std::optional<Key> next() {
    while (pending_.empty()) {
      if (ended_ || !readToken()) return std::nullopt;
    }
    Key key = pending_.front();
    pending_.pop_front();
    return key;
  }
  bool ended() const { return ended_; }

 private:
  bool readByte(char& c) {
    if (pushedBack_) {
      c = *pushedBack_;
      pushedBack_.reset();
      return true;
    }
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, &c, 1);
      if (n == 1) return true;
      if (n < 0 && errno == EINTR) {
        if (terminationSignal()) return false;
        continue;
      }
      ended_ = true;
      return false;
    }
  }

  // Gathers the bytes of one token and parses them.
  bool readToken() {
    char c;
    if (!readByte(c)) return false;
    std::string token(1, c);
    auto lead = static_cast<unsigned char>(c);
    if (c == '{') {
      char d;
      while (token.size() < 64 && readByte(d)) {
        token += d;
        if (d == '}' || d == '\n' || (token.size() == 2 && d == '{')) break;
      }
    } else if (lead >= 0xC0) {
      std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      char d;
      while (token.size() < length && readByte(d)) {
        if ((static_cast<unsigned char>(d) & 0xC0) != 0x80) {
          pushedBack_ = d;
          break;
        }
        token += d;
      }
    }
    if (terminationSignal()) return false;  // a token cut short by the stop signal
    std::size_t pos = 0;
    std::vector<Key> keys;
    std::string error;
    while (pos < token.size()) {
      if (!parseKeyScriptToken(token, pos, keys, error)) {
        std::fprintf(stderr, "key script (standard input): %s\n", escapeControls(error).c_str());
        ended_ = true;
        return false;
      }
    }
    pending_.insert(pending_.end(), keys.begin(), keys.end());
    return true;
  }

  std::deque<Key> pending_;
  std::optional<char> pushedBack_;
  bool ended_ = false;
};

class HeadlessBackEnd final : public ConsoleBackEnd {
 public:
  HeadlessBackEnd(std::vector<Key> script, bool fromStdin, std::size_t offset, int screensFd)
      : script_(std::move(script)), fromStdin_(fromStdin), screensFd_(screensFd) {
    if (fromStdin_) {
      used_ = offset;
    } else {
      next_ = std::min(offset, script_.size());
      used_ = offset;
    }
  }
  ~HeadlessBackEnd() override {
    if (screensFd_ >= 0) ::close(screensFd_);
  }

  void present(const ScreenBuffer&) override {}

  Key nextKey(bool wait) override {
    if (fromStdin_) {
      if (!wait) return {};
      for (;;) {
        auto key = stdin_.next();
        if (!key && !stdin_.ended() && terminationSignal()) return {};  // the console acts on it
        if (!key) throw KeyScriptExhausted{};
        ++used_;
        if (!keys::isScriptMark(*key)) return *key;
      }
    }
    if (!wait) return lookWithoutWaiting();
    while (next_ < script_.size() && keys::isScriptMark(script_[next_])) take();
    if (next_ >= script_.size()) throw KeyScriptExhausted{};
    return take();
  }

  void waitingForKey(const ScreenBuffer& screen) override { appendDump(screen); }
  void sound(Tone) override {}
  std::size_t keysUsed() const override { return used_; }

  void shutdown(const ScreenBuffer& screen) override {
    if (shutDown_) return;
    shutDown_ = true;
    appendDump(screen);
  }

  bool marksAhead() const override {
    return next_ < script_.size() && keys::isScriptMark(script_[next_]);
  }

 private:
  Key take() {
    ++used_;
    return script_[next_++];
  }

  // A script key is waiting only where the script marks it: {Idle} is one look that finds
  // nothing, {Ahead} makes the key after it (passing over further marks) the one found.
  Key lookWithoutWaiting() {
    if (next_ >= script_.size()) return {};
    if (script_[next_] == keys::kIdle) {
      take();
      return {};
    }
    if (script_[next_] != keys::kAhead) return {};
    while (next_ < script_.size() && keys::isScriptMark(script_[next_])) take();
    return next_ < script_.size() ? take() : Key{};
  }

  void appendDump(const ScreenBuffer& screen) {
    if (screensFd_ >= 0 && !writeAllBytes(screensFd_, screenDump(screen))) {
      std::fprintf(stderr, "screens file: %s\n", std::strerror(errno));
      ::close(screensFd_);
      screensFd_ = -1;
    }
  }

  std::vector<Key> script_;
  bool fromStdin_;
  StdinScript stdin_;
  std::size_t next_ = 0;
  std::size_t used_ = 0;
  int screensFd_;
  bool shutDown_ = false;
};

}  // namespace

std::unique_ptr<ConsoleBackEnd> openHeadlessBackEnd(const ConsoleOptions& options,
                                                    std::string& error) {
  std::vector<Key> script;
  bool fromStdin = false;
  if (options.hasKeysText || !options.keysFile.empty()) {
    std::string text = options.keysText;
    std::string source = "key script";
    if (!options.hasKeysText) {
      if (int err = host::readFile(options.keysFile, text)) {
        error = "cannot read key script " + options.keysFile + ": " + host::errorText(err);
        return nullptr;
      }
      source += " " + options.keysFile;
    }
    std::string parseError;
    auto parsed = parseKeyScript(text, parseError);
    if (!parsed) {
      error = source + ": " + parseError;
      return nullptr;
    }
    script = std::move(*parsed);
  } else {
    fromStdin = true;
  }
  int screensFd = -1;
  if (!options.screensFile.empty()) {
    screensFd =
        ::open(options.screensFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (screensFd < 0) {
      error = "cannot write screens file " + options.screensFile + ": " + std::strerror(errno);
      return nullptr;
    }
  }
  watchStopSignals();
  return std::make_unique<HeadlessBackEnd>(std::move(script), fromStdin, options.scriptOffset,
                                           screensFd);
}

}  // namespace q7
