// The screen and keyboard kit: cell writers at the current row and column in the current
// colour pair, the frame of every screen (title bar, rule line, help line, key bar), the key
// reader, the yes/no and "press Enter" prompts, the three sounds, and the text routines.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"

namespace q7 {

// Place and colours.
void setPosition(Module& m, int row, int column);
void setColour(Module& m, ColourPair pair);
void useNormal(Module& m);
void useKeyText(Module& m);
void useKeyCap(Module& m);
void usePageKey(Module& m);
void useRule(Module& m);
void useHelp(Module& m);
void useValue(Module& m);
void useWarning(Module& m);
void useError(Module& m);
void useHighlight(Module& m);

// Writers. Text runs on past column 80 into the next row; cells beyond the screen are
// dropped. Only the writers of text advance the column: setAttributes, clearCells and
// recolourHot keep the place (and set the current count).
void writeText(Module& m, std::string_view text);  // sets the current text, writes, advances
void writeTextAt(Module& m, int row, int column, std::string_view text);
void setAttributes(Module& m, int count);             // recolours count cells, characters stay
void clearCells(Module& m, int count);                // count blanks in the current pair
void clearLine(Module& m);                            // clearCells(80)
void writeHotText(Module& m, std::string_view text);  // the current pair stays as it was
// The next count cells in the normal pair, but for the hot letter in the key-text pair: the
// first capital, or when a hotLetter (a capital) is given the first letter that is it in
// either case ("indeXes" for X).
void recolourHot(Module& m, int count, char hotLetter = 0);
std::string saveRow(const Module& m, int row);  // 160 bytes: character, attribute pairs
void restoreRow(Module& m, int row, const std::string& saved);
void writeKeyCap(Module& m, std::string_view text);
void writeKeyText(Module& m, std::string_view text);
void writePageKey(Module& m, std::string_view text);
void writeValue(Module& m, std::string_view text);
void writeWarning(Module& m, std::string_view text);
void writeError(Module& m, std::string_view text);
void writeHelp(Module& m, std::string_view text);
void clearScreen(Module& m);

// Cursor.
void hideCursor(Module& m);
// The first width cells of a prompt's row in the highlight pair while its field is being
// edited, in the normal pair otherwise; the kit's pair is normal afterwards.
void markPrompt(Module& m, int row, int width, bool current);
// The message row (24) or the prompt row (25) blank in the normal pair, the kit at its
// column 1 in that pair; clearMessageRows blanks both and leaves the kit on row 25.
void clearMessageRow(Module& m, int row);
void clearMessageRows(Module& m);
void showCursor(Module& m, CursorShape shape);
void placeCursor(Module& m, int row, int column);

// A run's count of records (in the value colour at row, column): put on the screen at most
// about every 10 ms, before any wait for a key and by finishRunningCount, which a run calls
// when it ends; the kit's place and colour are left as drawing it would leave them.
void showRunningCount(Module& m, int row, int column, uint32_t count);
void finishRunningCount(Module& m);

// Layout.
void showTitle(Module& m, std::string_view title);
void showRuleLine(Module& m);
void showHelp(Module& m, std::string_view text);
void showKey(Module& m, std::string_view cap, std::string_view meaning);  // key bar entry

// Keyboard. The abort key is returned like any other; callers that must leave on it call
// abortToMainMenu (error_trap.h). Before it waits, readKey has the record manager write the
// records it holds back and draws a running count not drawn yet, so that what the user sees,
// and what the files hold, while the program waits is up to date.
Key readKey(Module& m);
bool keyAvailable(Module& m);
// For a run's check for Esc between records: the keyboard looked at about every 10 ms only.
bool keyAvailableDuringRun(Module& m);
void flushKeys(Module& m);
Key upperKey(Key key);  // a to z only
bool isAbortKey(const Module& m, Key key);

// Prompts. At both, the abort key leaves for the main menu (abortToMainMenu).
Key pressEnter(Module& m);  // returns Enter or Esc (F10 counts as Enter)
// Returns 'Y', 'N' or 27 (Esc). defaultAnswer is 'Y', 'N' or 0 for none.
char askYesNo(Module& m, char defaultAnswer);

// Sounds.
void beep(Module& m);
void buzz(Module& m);
void click(Module& m);

// Text routines.
std::string trimRight(std::string_view text);
std::string trimLeft(std::string_view text);
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);
// The next display line of at most width characters of memo text from position; line is
// filled with width blanks first. Returns the position of the next line, or -1 after the last.
int breakMemoLine(const std::string& memo, int position, int width, std::string& line);

}  // namespace q7
