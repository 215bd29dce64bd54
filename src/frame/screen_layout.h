// Screens described as data: the title, fixed texts at their places, the key bar of row 25
// and the vertical hot-letter menus, each drawn by one routine here; and the one place that
// clears the message rows (24 and 25) and keeps the kit's state and the cursor around a
// message. A module describes its screen and draws only what is its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/module.h"

namespace q7 {

// The colour pair a fixed text is drawn in.
enum class TextRole { normal, keyText, value, help, warning, error };

struct ScreenText {
  int row = 1;
  int column = 1;
  std::string text;
  TextRole role = TextRole::normal;
};

// One entry of the key bar: the key's cap and what it does.
struct KeyLabel {
  std::string cap;
  std::string meaning;
  bool pageKey = false;  // the cap in the page-key pair (PgUp, PgDn)
};

struct ScreenLayout {
  std::string title;  // centred on row 1; empty: none
  std::vector<ScreenText> texts;
  std::vector<KeyLabel> keys;  // the key bar, from row 25 column 1
  bool ruleLine = true;        // the rule line on row 23 under a title
};

// Clears the screen and draws the layout; the kit is left in the normal pair.
void drawScreen(Module& m, const ScreenLayout& layout);
void drawTexts(Module& m, const std::vector<ScreenText>& texts);
// The keys from row 25 column 1 on, the kit after the last in the normal pair.
void drawKeyBar(Module& m, const std::vector<KeyLabel>& keys);

struct MenuEntry {
  MenuEntry(std::string text, char hotLetter, std::string help, std::string detail = {})
      : text(std::move(text)),
        hotLetter(hotLetter),
        help(std::move(help)),
        detail(std::move(detail)) {}
  std::string text;    // its first capital (the hot letter) in the key-text pair
  char hotLetter = 0;  // typing it chooses the entry
  std::string help;    // the help line while the bar is on the entry
  std::string detail;  // plain text after the entry, at the menu's detail column
};

// A vertical menu of hot-letter entries under a screen of its own.
struct HotLetterMenu {
  ScreenLayout screen;
  std::vector<MenuEntry> entries;
  int firstRow = 6;
  int column = 25;
  int rowStep = 2;
  int detailColumn = 0;  // 0: right after the entry's text
  int barWidth = 0;      // 0: the widest entry
  // False: the entries are drawn plain and show their hot letter once the bar has left them.
  bool hotLettersShown = true;
};

// Draws the menu's screen and entries and runs the choice with the bar on entry start (from
// 0): the entry chosen (from 1), or 0 after Esc.
int chooseFromMenu(Module& m, const HotLetterMenu& menu, int start = 0);

// The kit's place and colours and the cursor, taken before a message or a prompt draws over
// the screen and put back after it.
struct KeptKit {
  KitState kit;
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::underline;
};
KeptKit keepKit(const Module& m);
void putBack(Module& m, const KeptKit& kept);

// Rows 24 and 25 and the kit's place and colours, taken before a prompt is drawn over the
// message rows and put back once it is answered; the cursor is the caller's.
struct KeptMessageRows {
  std::string row24;
  std::string row25;
  KitState kit;
};
KeptMessageRows keepMessageRows(const Module& m);
void putBack(Module& m, const KeptMessageRows& kept);

// A message on row 24 in its role's pair and the "press Enter" prompt on row 25; both rows
// blank again once the key is read (Enter or Esc, which is returned).
Key showMessageAndWait(Module& m, TextRole role, std::string_view text);

}  // namespace q7
