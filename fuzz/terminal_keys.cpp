// Any terminal input decodes to keys, never a crash or a hang, and never to more keys than
// units of input: bytes stand for characters, and a byte after 0xFF for an ncurses key code.
#include <curses.h>

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::deque<q7::TerminalInput> input;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      input.push_back({true, static_cast<char32_t>(KEY_MIN + data[++i])});
    } else {
      input.push_back({false, data[i]});
    }
  }
  const size_t units = input.size();
  const q7::WaitingInput waiting = [&]() -> std::optional<q7::TerminalInput> {
    if (input.empty()) return std::nullopt;
    q7::TerminalInput unit = input.front();
    input.pop_front();
    return unit;
  };
  size_t keys = 0;
  while (!input.empty()) {
    const q7::TerminalInput first = input.front();
    input.pop_front();
    keys += q7::decodeTerminalInput(first, waiting, q7::keyFromCursesCode).size();
  }
  if (keys > units) __builtin_trap();
  return 0;
}
