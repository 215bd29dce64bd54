/*
 * Turns error codes into messages and shows them either on row 24, with the kit's state put back
 * afterwards, or on a cleared full screen that waits for a key.
 */
#include "frame/error_display.h"

#include <algorithm>

#include "expr/messages.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

void showOnRow24(Module& m, const std::string& message) {
  const KeptKit kept = keepKit(m);
  beep(m);
  clearMessageRow(m, 24);
  writeError(m, "Error : " + message);
  putBack(m, kept);
}

// The longest line the box can show with its message and prompt above row 25.
constexpr std::size_t kLongestBoxLine = 15 * kScreenColumns - 1;

}  // namespace

void showParseError(Module& m, int code) {
  if (code == 0 || code == 1) return;
  showOnRow24(m, parseErrorMessage(code, m.parseFallback));
}

void showEvalError(Module& m, int code) {
  if (code == 0 || code == 1) return;
  showOnRow24(m, evalErrorShort(code));
}

void showErrorText(Module& m, const std::string& message) { showOnRow24(m, message); }

std::string parseErrorBoxMessage(const Module& m, int code) {
  return parseErrorMessage(code, m.parseFallback);
}

std::string evalErrorBoxMessage(int code) { return evalErrorLong(code); }

void showErrorBox(Module& m, std::string_view line, std::string_view message) {
  // Cutting at 1199 characters puts the message on row 22 and the prompt on row 24 at the lowest;
  // without it a long line would push both off the screen.
  line = line.substr(0, std::min(line.size(), kLongestBoxLine));
  clearScreen(m);
  showTitle(m, "E r r o r");
  showRuleLine(m);
  useNormal(m);
  for (std::size_t at = 0; at < line.size(); at += kScreenColumns) {
    setPosition(m, 6 + static_cast<int>(at / kScreenColumns), 1);
    writeText(m, line.substr(at, kScreenColumns));
  }
  // Leaves at least one blank row under the text: 200 characters fill rows 6 to 8 and the message
  // goes to row 10, while an empty line puts it on row 8.
  const int messageRow = 8 + static_cast<int>(line.size() / kScreenColumns);
  setPosition(m, messageRow, 1);
  writeWarning(m, message.substr(0, kScreenColumns));
  useNormal(m);
  setPosition(m, messageRow + 2, 1);
  pressEnter(m);
}

}  // namespace q7
