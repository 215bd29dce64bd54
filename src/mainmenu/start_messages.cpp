#include "mainmenu/start_messages.h"

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "platform/escaped_text.h"
#include "platform/screen.h"

namespace q7::mainmenu {

namespace {

constexpr int kFirstRow = 3;
constexpr int kLastRow = 22;
constexpr std::size_t kIndent = 2;  // a message's further lines, under its text

// The message as screen lines: cut at a blank before the screen's edge where there is one.
std::vector<std::string> wrapped(const std::string& message) {
  const auto width = static_cast<std::size_t>(kScreenColumns);
  std::vector<std::string> lines;
  std::string rest = escapeControls(message);
  std::string lead;
  while (lead.size() + rest.size() > width) {
    const std::size_t room = width - lead.size();
    std::size_t cut = rest.rfind(' ', room);
    if (cut == std::string::npos || cut == 0) cut = room;
    lines.push_back(lead + rest.substr(0, cut));
    rest = rest.substr(cut);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    lead.assign(kIndent, ' ');
  }
  lines.push_back(lead + rest);
  return lines;
}

void showPage(Module& m, const std::vector<ScreenText>& texts) {
  drawScreen(m, {"S t a r t   M e s s a g e s", texts, {}});
  setPosition(m, 25, 1);
  pressEnter(m);
}

}  // namespace

void showStartMessages(Module& m, const std::vector<std::string>& messages) {
  std::vector<ScreenText> page;
  int row = kFirstRow;
  for (const std::string& message : messages) {
    const std::vector<std::string> lines = wrapped(message);
    // A message is kept on one page unless it is longer than a page.
    if (row > kFirstRow && row + static_cast<int>(lines.size()) - 1 > kLastRow) {
      showPage(m, page);
      page.clear();
      row = kFirstRow;
    }
    for (const std::string& line : lines) {
      if (row > kLastRow) {
        showPage(m, page);
        page.clear();
        row = kFirstRow;
      }
      page.push_back({row++, 1, line});
    }
  }
  if (!page.empty()) showPage(m, page);
}

}  // namespace q7::mainmenu
