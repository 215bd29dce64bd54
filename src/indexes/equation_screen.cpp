/*
 * Runs the form on which the user enters an index's key equation, its duplicates rule and its case
 * sensitivity. indexEquationScreen draws the form once and then loops: editItem edits the current
 * item and returns a Leave value that moves to another item, gives up or asks for acceptance.
 * ScreenState carries the settings, the last check and the equation cursor from one item to the
 * next. checkIndexEquation runs when the equation is left and again on final acceptance, so the
 * text, code and key type handed back come from one check.
 */
#include "indexes/equation_screen.h"

#include "frame/editor.h"
#include "frame/equation_entry.h"
#include "frame/error_display.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

constexpr int kEquationRow = 6, kEquationColumn = 20;
// The value is first drawn where the label ends and later edited at this column, so label and
// column must change together: 65 label characters from column 1 put this value at 66, and the 29
// of the next label put its value at 30.
constexpr int kAllowRow = 12, kAllowColumn = 66;
constexpr int kCaseRow = 14, kCaseColumn = 30;
constexpr int kItems = 3;

char allowLetter(int duplicates) {
  switch (duplicates) {
    case index_flags::kUniqueOnly: return 'U';
    case index_flags::kUniqueWithExceptions: return 'E';
    default: return 'A';
  }
}

// Labels alternate between normal text and a hot letter in the key-text pair.
void writeLabel(Module& m, int row, std::initializer_list<std::string_view> parts) {
  setPosition(m, row, 1);
  bool letter = false;
  for (std::string_view part : parts) {
    if (letter) {
      writeKeyText(m, part);
    } else {
      useNormal(m);
      writeText(m, part);
    }
    letter = !letter;
  }
  useNormal(m);
}

// The equation's cells as the editor shows them: the text, then underscores.
void showEquation(Module& m, const std::string& text) {
  useNormal(m);
  setPosition(m, kEquationRow, kEquationColumn);
  // The padding rewrites all 245 cells, so a shorter text wipes out a longer one. The text must
  // not exceed kMaxIndexEquation, or the unsigned subtraction wraps; a text of 10 characters gets
  // 235 underscores.
  writeText(m, text + std::string(static_cast<std::size_t>(kMaxIndexEquation) - text.size(), '_'));
}

void drawEquationScreen(Module& m, const IndexSettings& s) {
  drawScreen(m, {"I n d e x   E q u a t i o n", {}, {{"F10", "Continue"}}});
  writeLabel(m, kEquationRow, {"Index equation :  "});
  showEquation(m, s.equation);
  writeLabel(m, kAllowRow,
             {"Allow          : [ ", "A", "ll / ", "U", "nique only / unique with ", "E",
              "xceptions ]: "});
  writeValue(m, std::string(1, allowLetter(s.duplicates)));
  writeLabel(m, kCaseRow, {"Case sensitive : [ ", "Y", " / ", "N", " ] : "});
  writeValue(m, s.caseSensitive ? "Y" : "N");
  useNormal(m);
}

void showItemHelp(Module& m, EquationItem item) {
  switch (item) {
    case EquationItem::equation:
      showHelp(m, "Enter the index equation    ");
      if (m.block.helpLine != 0) {
        setPosition(m, 24, m.kit.column);
        writeKeyCap(m, "F1");
        writeKeyText(m, "Fieldnames   ");
        writeKeyCap(m, "F2");
        writeKeyText(m, "Functions");
        useNormal(m);
      }
      break;
    case EquationItem::allow: showHelp(m, "Allow records with duplicate index values"); break;
    case EquationItem::caseSensitive:
      showHelp(m, "Only answer YES if the index file will also be used with dBASE III");
      break;
  }
}

// A blank entry yields a space, which is in neither letter set, so editLetter refuses it.
char capitalOf(const std::string& text) {
  const std::string t = trimLeft(trimRight(text));
  return t.empty() ? ' '
                   : static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(t[0]))).ch());
}

struct ScreenState {
  IndexSettings settings;
  CheckedEquation checked;
  int position = 0;  // the cursor in the equation
};

enum class Leave { stay, next, previous, escape, accept };

// A key without a role here gives stay, which the item editors answer with a beep.
Leave movement(const Module& m, Key key) {
  const KeyTable& t = m.block.keyTable;
  if (key == keys::kEsc) return Leave::escape;
  if (key == t.function[10]) return Leave::accept;
  if (key == keys::kEnter || matchesRole(key, t.down)) return Leave::next;
  if (matchesRole(key, t.up)) return Leave::previous;
  return Leave::stay;
}

// Edits the equation until it is left with a key that moves or ends the screen and, unless
// that is Esc, until it is accepted.
Leave editEquation(IndexState& state, ScreenState& s) {
  Module& m = state.m;
  for (;;) {
    // The entry is rebuilt from s on every pass, so a refused text comes back with the cursor
    // position it was left with.
    EquationEntry entry{kEquationRow, kEquationColumn, kMaxIndexEquation, s.settings.equation,
                        s.position};
    const Key key = editEquation(m, state.pickers, entry);
    s.settings.equation = entry.text == " " ? std::string() : entry.text;
    s.position = entry.position;
    const Leave leave = movement(m, key);
    // Esc leaves before the check, so an equation that does not compile cannot hold the user on
    // the screen.
    if (leave == Leave::escape) return leave;
    if (leave == Leave::stay) {
      beep(m);
      continue;
    }
    s.checked = checkIndexEquation(s.settings.equation, state.tables);
    s.settings.equation = s.checked.text;
    showEquation(m, s.settings.equation);
    if (s.checked.compiled.error != kParseOk) {
      if (s.checked.compiled.error == kParseNoEquation) beep(m);
      showParseError(m, s.checked.compiled.error);
      continue;
    }
    if (s.checked.trial.error != 0) {
      showEvalError(m, s.checked.trial.error);
      continue;
    }
    return leave;
  }
}

// Edits a one-letter item until it holds one of the letters it takes, or Esc.
Leave editLetter(Module& m, int row, int column, char& letter, std::string_view letters) {
  for (;;) {
    setPosition(m, row, column);
    const FieldEdit edit = editField(m, std::string(1, letter), 1);
    const Leave leave = movement(m, edit.key);
    if (leave == Leave::escape) return leave;
    const char typed = capitalOf(edit.text);
    // Even a valid letter is refused when the key that ended the field neither moves nor accepts.
    // The stored letter is still unchanged then, so the next pass offers the old value again.
    if (leave == Leave::stay || letters.find(typed) == std::string_view::npos) {
      beep(m);
      continue;
    }
    letter = typed;
    setPosition(m, row, column);
    writeValue(m, std::string(1, letter));
    useNormal(m);
    return leave;
  }
}

Leave editItem(IndexState& state, ScreenState& s, EquationItem item) {
  Module& m = state.m;
  switch (item) {
    case EquationItem::equation: return editEquation(state, s);
    case EquationItem::allow: {
      char letter = allowLetter(s.settings.duplicates);
      const Leave leave = editLetter(m, kAllowRow, kAllowColumn, letter, "AUE");
      s.settings.duplicates = letter == 'U'   ? index_flags::kUniqueOnly
                              : letter == 'E' ? index_flags::kUniqueWithExceptions
                                              : index_flags::kAll;
      return leave;
    }
    case EquationItem::caseSensitive: {
      char letter = s.settings.caseSensitive ? 'Y' : 'N';
      const Leave leave = editLetter(m, kCaseRow, kCaseColumn, letter, "YN");
      s.settings.caseSensitive = letter == 'Y';
      return leave;
    }
  }
  return Leave::escape;
}

}  // namespace

CheckedEquation checkIndexEquation(std::string_view text, const ExprTables& tables) {
  CheckedEquation c;
  // The file keeps the expression in capitals, and whoever opens the index compiles that
  // text: the code is compiled from the same text, text constants included.
  c.text = upperCase(trimRight(text));
  c.compiled = compileEquation(c.text, tables);
  // The trial runs the compiled code, so it needs a successful compile; otherwise trial keeps its
  // defaults and accepted() fails on compiled.error.
  if (c.compiled.error == kParseOk) c.trial = trialEvaluate(c.compiled.code, tables);
  return c;
}

std::optional<AcceptedIndex> indexEquationScreen(IndexState& state, const IndexSettings& initial,
                                                 EquationItem start) {
  Module& m = state.m;
  ScreenState s;
  s.settings = initial;
  // Cut to the cells on the screen, the length showEquation relies on.
  s.settings.equation = initial.equation.substr(0, kMaxIndexEquation);
  drawEquationScreen(m, s.settings);
  int item = static_cast<int>(start);
  for (;;) {
    showItemHelp(m, static_cast<EquationItem>(item));
    const Leave leave = editItem(state, s, static_cast<EquationItem>(item));
    if (leave == Leave::escape) return std::nullopt;
    if (leave == Leave::next) item = (item + 1) % kItems;
    // Adding kItems - 1 steps back without going negative: from item 0, (0 + 2) % 3 gives 2, the
    // last item.
    if (leave == Leave::previous) item = (item + kItems - 1) % kItems;
    if (leave != Leave::accept) continue;
    // Acceptance may come from a letter item without the equation having been visited, as when the
    // screen starts at allow, so the equation is checked here whichever item was left.
    s.checked = checkIndexEquation(s.settings.equation, state.tables);
    if (s.checked.text.empty() || !s.checked.accepted()) {
      beep(m);
      item = static_cast<int>(EquationItem::equation);
      continue;
    }
    s.settings.equation = s.checked.text;
    return AcceptedIndex{s.settings, s.checked.compiled, s.checked.trial};
  }
}

}  // namespace q7
