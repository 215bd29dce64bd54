// The choice list behind every menu and pick list. The caller draws the entries; the list
// moves a highlight bar over them, shows a prompt and the help text of the entry under the
// bar, and reports what was chosen and with which key.
#pragma once

#include <string>
#include <vector>

#include "frame/module.h"

namespace q7 {

// Option bits of ChoiceList::options.
namespace choice {
// F1 to F10, PgUp and PgDn end the choice with an empty result; without it F10 is Enter.
inline constexpr int kFunctionKeys = 1;
// Entries lie in columns of rowsPerColumn entries; Left, Right, Home and End move across.
inline constexpr int kColumns = 2;
inline constexpr int kPromptPlace = 4;   // promptRow and promptColumn given; else 21, 25
inline constexpr int kStartEntry = 8;    // current given; else entry 0
inline constexpr int kPromptText = 16;   // promptText given; else no prompt
inline constexpr int kLettered = 32;     // a typed character is the answer
inline constexpr int kNoHelp = 64;       // no help line per entry
inline constexpr int kLetterEnds = 128;  // a letter A to Z ends the choice at once
inline constexpr int kHotLetters = 512;  // typing an entry's hot letter chooses it
inline constexpr int kBarWidth = 1024;   // barWidth given
}  // namespace choice

struct ChoiceList {
  int itemCount = 0;
  int firstRow = 6;  // place of entry 0
  int rowStep = 1;
  int firstColumn = 25;
  int rowsPerColumn = 1;  // with kColumns
  int columnStep = 0;
  int barWidth = 3;  // with kBarWidth
  int promptRow = 21;
  int promptColumn = 25;
  std::string promptText;
  std::string hotLetters;  // one per entry, in entry order
  // The main menu's own ways, beside the module menus': the hot letter is marked where it
  // stands in the entry (not at the entry's first capital), and Home and End go to the first
  // and the last entry as the first-item and last-item keys do.
  bool markHotLetterItself = false;
  bool homeEndToEnds = false;
  std::vector<std::string> itemHelp;
  int current = 0;  // entry under the bar, from 0: in with kStartEntry, always out
  int options = 0;
};

struct ChoiceResult {
  int chosenNumber = 0;    // entry number from 1, or 0
  std::string chosenText;  // " 3", or the letter that ended the choice; empty otherwise
  Key lastKey;             // the last key read (the capital letter with kLetterEnds)
};

ChoiceResult chooseFromList(Module& m, ChoiceList& list);

}  // namespace q7
