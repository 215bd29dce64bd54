#include "indexes/index_state.h"

#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "frame/startup.h"

namespace q7 {

IndexState::IndexState(Module& module) : m(module), tables(tablesFromHandover(module.block)) {}

int indexFlagsOf(int duplicates, bool caseSensitive, char keyType) {
  return (caseSensitive ? index_flags::kCaseSensitive : 0) +
         (duplicates & index_flags::kDuplicatesMask) + (keyType == 'D' ? index_flags::kDateKey : 0);
}

void showIndexError(Module& m, std::string_view title, std::string_view message,
                    std::string_view detail) {
  ScreenLayout screen{std::string(title), {{6, 1, std::string(message)}}, {}};
  if (!detail.empty())
    screen.texts.push_back({8, 1, std::string(detail.substr(0, kScreenColumns))});
  drawScreen(m, screen);
  setPosition(m, 25, 1);
  pressEnter(m);
}

void saveIndexList(Module& m) {
  updateReference(m);
  // The list saved names the session's indexes only: one left out for its write-protected
  // file is de-selected by it, and no longer holds runs back.
  m.block.session.protectedIndexFiles.fill("");
  m.block.session.protectedIndexEquations.fill("");
}

}  // namespace q7
