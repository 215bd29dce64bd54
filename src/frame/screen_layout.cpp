/*
 * Turns screen descriptions into calls on the kit's writing routines, and saves and restores what
 * a message or prompt draws over. drawScreen clears the screen first, so chooseFromMenu calls it
 * before drawing the entries and then runs the choice over them. Place and colours live in the
 * module's one kit state and carry over from call to call, which is why the drawing routines set a
 * position before writing and return to the normal pair afterwards.
 */
#include "frame/screen_layout.h"

#include <algorithm>

#include "frame/choice_list.h"
#include "frame/kit.h"

namespace q7 {

namespace {

void writeInRole(Module& m, TextRole role, std::string_view text) {
  switch (role) {
    case TextRole::normal: writeText(m, text); break;
    case TextRole::keyText: writeKeyText(m, text); break;
    case TextRole::value: writeValue(m, text); break;
    case TextRole::help: writeHelp(m, text); break;
    case TextRole::warning: writeWarning(m, text); break;
    case TextRole::error: writeError(m, text); break;
  }
  useNormal(m);
}

int widestEntry(const std::vector<MenuEntry>& entries) {
  int widest = 0;
  for (const MenuEntry& e : entries) widest = std::max(widest, static_cast<int>(e.text.size()));
  return widest;
}

void drawEntries(Module& m, const HotLetterMenu& menu) {
  for (std::size_t i = 0; i < menu.entries.size(); ++i) {
    const MenuEntry& e = menu.entries[i];
    // With the default firstRow 6 and rowStep 2 the third entry (i = 2) lands on row 10;
    // chooseFromMenu gives the list the same figures, so bar and text stay aligned.
    const int row = menu.firstRow + menu.rowStep * static_cast<int>(i);
    setPosition(m, row, menu.column);
    if (menu.hotLettersShown)
      writeHotText(m, e.text);
    else
      writeText(m, e.text);
    if (e.detail.empty()) continue;
    // Without a detail column no position is set, so the detail continues where the entry's text
    // ended.
    if (menu.detailColumn > 0) setPosition(m, row, menu.detailColumn);
    writeText(m, e.detail);
  }
}

}  // namespace

void drawTexts(Module& m, const std::vector<ScreenText>& texts) {
  for (const ScreenText& t : texts) {
    useNormal(m);
    setPosition(m, t.row, t.column);
    writeInRole(m, t.role, t.text);
  }
}

void drawKeyBar(Module& m, const std::vector<KeyLabel>& keys) {
  setPosition(m, 25, 1);
  for (const KeyLabel& k : keys) {
    if (k.pageKey) {
      writePageKey(m, k.cap);
      writeKeyText(m, k.meaning);
    } else {
      showKey(m, k.cap, k.meaning);
    }
  }
  useNormal(m);
}

void drawScreen(Module& m, const ScreenLayout& layout) {
  clearScreen(m);
  if (!layout.title.empty()) {
    showTitle(m, layout.title);
    if (layout.ruleLine) showRuleLine(m);
  }
  drawTexts(m, layout.texts);
  if (!layout.keys.empty()) drawKeyBar(m, layout.keys);
  useNormal(m);
}

int chooseFromMenu(Module& m, const HotLetterMenu& menu, int start) {
  drawScreen(m, menu.screen);
  drawEntries(m, menu);
  ChoiceList list;
  list.itemCount = static_cast<int>(menu.entries.size());
  list.firstRow = menu.firstRow;
  list.rowStep = menu.rowStep;
  list.firstColumn = menu.column;
  // Only the entry texts are measured, not their details: texts of 5 and 9 characters give a bar
  // of 9.
  list.barWidth = menu.barWidth > 0 ? menu.barWidth : widestEntry(menu.entries);
  for (const MenuEntry& e : menu.entries) {
    list.hotLetters.push_back(e.hotLetter);
    list.itemHelp.push_back(e.help);
  }
  // With start 2 the bar begins on the third entry, and choosing that entry returns 3.
  list.current = start;
  list.options = choice::kHotLetters | choice::kBarWidth | choice::kStartEntry;
  return chooseFromList(m, list).chosenNumber;
}

KeptKit keepKit(const Module& m) {
  const ScreenBuffer& screen = m.console->screen;
  return {m.kit, screen.cursorRow, screen.cursorColumn, screen.cursorVisible, screen.cursorShape};
}

KeptMessageRows keepMessageRows(const Module& m) { return {saveRow(m, 24), saveRow(m, 25), m.kit}; }

void putBack(Module& m, const KeptMessageRows& kept) {
  // The kit goes back last, so nothing the row restores do to its state can remain.
  restoreRow(m, 24, kept.row24);
  restoreRow(m, 25, kept.row25);
  m.kit = kept.kit;
}

void putBack(Module& m, const KeptKit& kept) {
  // The cursor belongs to the console's screen, not to the kit, so it is put back separately.
  ScreenBuffer& screen = m.console->screen;
  screen.cursorRow = kept.cursorRow;
  screen.cursorColumn = kept.cursorColumn;
  screen.cursorVisible = kept.cursorVisible;
  screen.cursorShape = kept.cursorShape;
  m.kit = kept.kit;
}

Key showMessageAndWait(Module& m, TextRole role, std::string_view text) {
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeInRole(m, role, text);
  setPosition(m, 25, 1);
  const Key key = pressEnter(m);
  clearMessageRows(m);
  return key;
}

}  // namespace q7
