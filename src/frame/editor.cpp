#include "frame/editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frame/error_trap.h"
#include "frame/kit.h"

namespace q7 {

namespace {

constexpr char kEditable = '_';
constexpr int kMaxLength = 255;

// The text being edited under its normalised template.
struct Editor {
  std::string tmpl;  // one character per position, kEditable or the fixed character
  int maxLength = 1;
  std::string text;
  int pos = 0;
  int firstVisible = 0;
  bool inserting = true;
  bool replaceFirst = false;

  int len() const { return static_cast<int>(text.size()); }
  bool editable(int i) const { return i >= 0 && i < maxLength && tmpl[i] == kEditable; }

  int lastEditable() const {
    for (int i = maxLength - 1; i >= 0; --i)
      if (editable(i)) return i;
    return maxLength - 1;
  }
  // The editable position before p, or 0 when there is none.
  int previousEditable(int p) const {
    for (int i = p - 1; i >= 0; --i)
      if (editable(i)) return i;
    return 0;
  }
  std::vector<int> editableFrom(int p) const {
    std::vector<int> positions;
    for (int i = p; i < len(); ++i)
      if (editable(i)) positions.push_back(i);
    return positions;
  }

  // After every key: the cursor goes no further than the end of the text, then passes the
  // fixed characters in front of it, copying them into the text; with no editable position
  // left it goes back to the last one.
  void settle() {
    pos = std::clamp(pos, 0, len());
    while (pos < maxLength && !editable(pos)) {
      if (pos < len())
        text[pos] = tmpl[pos];
      else
        text += tmpl[pos];
      ++pos;
    }
    if (pos >= maxLength) pos = lastEditable();
  }

  // Stores c at the cursor; returns true when the editor should click (typed into the last
  // position over a character that was not a blank).
  bool type(char c) {
    if (pos >= maxLength || !editable(pos)) return false;
    char replaced = ' ';
    if (inserting) {
      // Room for one more: the fixed characters after the end and one editable blank.
      int n = len();
      while (n < maxLength && !editable(n)) text += tmpl[n++];
      if (n < maxLength) text += ' ';
      std::vector<int> slots = editableFrom(pos);
      replaced = text[pos];
      for (std::size_t j = slots.size(); j-- > 1;) text[slots[j]] = text[slots[j - 1]];
      text[pos] = c;
    } else {
      while (len() < pos) text += editable(len()) ? ' ' : tmpl[len()];
      if (pos < len()) {
        replaced = text[pos];
        text[pos] = c;
      } else {
        text += c;
      }
    }
    bool last = pos == lastEditable();
    ++pos;
    return last && maxLength > 1 && replaced != ' ';
  }

  // Del: the characters in editable positions after the cursor move left by one, the last
  // becomes a blank; then trailing blanks and fixed characters at or after the cursor are
  // cut off. Position 0 always stays, so deleting the only character leaves one blank.
  void deleteAtCursor() {
    if (pos >= len()) return;
    std::vector<int> slots = editableFrom(pos);
    if (slots.empty()) return;
    for (std::size_t j = 0; j + 1 < slots.size(); ++j) text[slots[j]] = text[slots[j + 1]];
    text[slots.back()] = ' ';
    while (len() > std::max(pos, 1) && (text.back() == ' ' || !editable(len() - 1)))
      text.pop_back();
  }

  void backspace() {
    if (pos == 0) return;
    pos = previousEditable(pos);
    if (editable(pos)) deleteAtCursor();
  }

  // Ctrl+Left: back over fixed characters, then over blanks, then to the start of the word.
  void wordLeft() {
    int p = pos - 1;
    while (p >= 0 && !editable(p)) --p;
    while (p >= 0 && text[p] == ' ') --p;
    while (p > 0 && text[p - 1] != ' ' && editable(p - 1)) --p;
    pos = std::max(p, 0);
  }

  // Ctrl+Right: past the rest of the word and the blanks after it; stops at a fixed
  // character or the end of the text.
  void wordRight() {
    int p = pos;
    while (p < len() && text[p] != ' ' && editable(p)) ++p;
    while (p < len() && text[p] == ' ' && editable(p)) ++p;
    pos = p;
  }

  char shown(int p) const { return p < len() ? text[p] : tmpl[p]; }
};

enum class Action {
  type,
  clearAll,
  backspace,
  del,
  toggleInsert,
  left,
  right,
  home,
  end,
  wordLeft,
  wordRight,
  exit,
  flagOnly,
  ignore
};

// Keys of the key table that end an edit wherever they are bound, so that the caller sees
// them: the abort key above all.
bool isRoleKey(const KeyTable& t, Key key) {
  for (int n = 1; n <= 10; ++n)
    if (matchesRole(key, t.function[n])) return true;
  return matchesRole(key, t.abort) || matchesRole(key, t.nextField) ||
         matchesRole(key, t.previousField) || matchesRole(key, t.firstItem) ||
         matchesRole(key, t.lastItem) || matchesRole(key, t.up) || matchesRole(key, t.down) ||
         matchesRole(key, t.pgUp) || matchesRole(key, t.pgDn);
}

Action classify(const KeyTable& t, Key key) {
  using namespace keys;
  if (!key.isExtended()) {
    uint8_t c = key.ch();
    if (key == kDelChar) return Action::clearAll;
    if (key == kBackspace) return Action::backspace;
    if (key == kEnter || key == kEsc || key == kTab) return Action::exit;
    if (c >= 32) return Action::type;
    return isRoleKey(t, key) ? Action::exit : Action::ignore;
  }
  if (key == kLeft || matchesRole(key, t.left)) return Action::left;
  if (key == kRight || matchesRole(key, t.right)) return Action::right;
  if (key == kHome || matchesRole(key, t.home)) return Action::home;
  if (key == kEnd || matchesRole(key, t.end)) return Action::end;
  if (key == kIns) return Action::toggleInsert;
  if (key == kDel) return Action::del;
  if (key == kCtrlLeft) return Action::wordLeft;
  if (key == kCtrlRight) return Action::wordRight;
  if (key == kAltE) return Action::flagOnly;
  static constexpr Key kExits[] = {kShiftTab, kUp,       kDown,     kPgUp,     kPgDn,
                                   kCtrlEnd,  kCtrlHome, kCtrlPgUp, kCtrlPgDn, kAltF10};
  for (Key exit : kExits)
    if (key == exit) return Action::exit;
  for (int n = 1; n <= 10; ++n)
    if (key == function(n)) return Action::exit;
  return isRoleKey(t, key) ? Action::exit : Action::ignore;
}

struct CellPlace {
  int row = 1;
  int column = 1;
};

int windowOf(const EditRequest& r, int maxLength) {
  return r.window <= 0 ? maxLength : std::min(r.window, maxLength);
}

// Screen place of text position p of a field that does not scroll.
CellPlace placeOf(const EditRequest& r, int maxLength, int p) {
  int window = r.window <= 0 ? maxLength : r.window;
  if (window < maxLength) return {r.row + p / window, r.column + p % window};
  int offset = r.column - 1 + p;
  return {r.row + offset / kScreenColumns, offset % kScreenColumns + 1};
}

void putCell(Module& m, CellPlace at, char ch, uint8_t attr) {
  if (at.row < 1 || at.row > kScreenRows || at.column < 1 || at.column > kScreenColumns) return;
  m.console->screen.at(at.row, at.column) = Cell{static_cast<uint8_t>(ch), attr};
}

// The scrolling window follows the cursor: back to it when it is before the window, the
// last positions when it is on the last position, otherwise so that it is the last cell.
void scrollWindow(Editor& e, int window) {
  if (e.pos < e.firstVisible) e.firstVisible = e.pos;
  if (e.pos >= e.maxLength - 1)
    e.firstVisible = e.maxLength - window;
  else if (e.pos >= e.firstVisible + window)
    e.firstVisible = e.pos - window + 1;
  e.firstVisible = std::max(e.firstVisible, 0);
}

// Draws the field and puts the cursor on the current position.
void draw(Module& m, const EditRequest& r, Editor& e) {
  uint8_t attr = attributeOf(r.foreground, r.background);
  CellPlace cursor;
  if (r.scrolling) {
    int window = windowOf(r, e.maxLength);
    scrollWindow(e, window);
    for (int j = 0; j < window; ++j)
      putCell(m, {r.row, r.column + j}, e.shown(e.firstVisible + j), attr);
    cursor = {r.row, r.column + e.pos - e.firstVisible};
  } else {
    for (int p = 0; p < e.maxLength; ++p) putCell(m, placeOf(r, e.maxLength, p), e.shown(p), attr);
    cursor = placeOf(r, e.maxLength, e.pos);
  }
  placeCursor(m, std::clamp(cursor.row, 1, kScreenRows),
              std::clamp(cursor.column, 1, kScreenColumns));
  showCursor(m, e.inserting ? CursorShape::block : CursorShape::underline);
}

std::string trimmedResult(std::string text, int maxLength) {
  if (static_cast<int>(text.size()) > maxLength) text.resize(maxLength);
  while (text.size() > 1 && text.back() == ' ') text.pop_back();
  return text;
}

// What the editor loop ends with: the result, and the text before its trailing blanks were
// removed, which editField continues with after Left or Right.
struct EditEnd {
  EditResult result;
  std::string untrimmed;
};

// The editor loop. armReplace sets the replace-on-first-key flag; editField continuing an
// edit after Left or Right passes false, since the edit goes on where it was.
EditEnd runEditor(Module& m, const EditRequest& r, bool armReplace) {
  Editor e;
  e.maxLength = std::clamp(r.length, 1, kMaxLength);
  e.tmpl = normaliseTemplate(r.fieldTemplate, e.maxLength);
  e.text = r.initialText.substr(0, e.maxLength);
  e.pos = std::max(r.position, 0);
  e.replaceFirst = armReplace;
  e.settle();
  const KeyTable& table = m.block.keyTable;
  for (;;) {
    draw(m, r, e);
    Key key = readKey(m);
    hideCursor(m);
    Action action = classify(table, key);
    if (action == Action::ignore) continue;
    bool firstKey = e.replaceFirst;
    e.replaceFirst = false;
    bool leave = false;
    switch (action) {
      case Action::type: {
        Editor typed = e;
        if (firstKey) {
          typed.text.clear();
          typed.pos = 0;
          typed.settle();
        }
        const int at = typed.pos;
        const bool clicks = typed.type(static_cast<char>(key.ch()));
        if (r.accepts && typed.pos != at && !r.accepts(typed.text, at)) {
          // Refused: the text stays as it was, the first key's replacing included.
          e.replaceFirst = firstKey;
          beep(m);
          break;
        }
        e = std::move(typed);
        if (clicks) click(m);
        break;
      }
      case Action::clearAll:
        e.text.clear();
        e.pos = 0;
        break;
      case Action::backspace: e.backspace(); break;
      case Action::del: e.deleteAtCursor(); break;
      case Action::toggleInsert: e.inserting = !e.inserting; break;
      case Action::left:
        if (e.pos == 0)
          leave = true;
        else
          e.pos = e.previousEditable(e.pos);
        break;
      case Action::right:
        if (e.pos >= e.len() || e.pos == e.maxLength - 1)
          leave = true;
        else
          ++e.pos;
        break;
      case Action::home: e.pos = 0; break;
      case Action::end: e.pos = e.len(); break;
      case Action::wordLeft: e.wordLeft(); break;
      case Action::wordRight: e.wordRight(); break;
      case Action::exit: leave = true; break;
      case Action::flagOnly:
      case Action::ignore: break;
    }
    if (leave) {
      EditResult result;
      result.text = trimmedResult(e.text, e.maxLength);
      result.length = static_cast<int>(result.text.size());
      result.position = e.pos;
      result.exitKey = key.code;
      return {result, e.text};
    }
    e.settle();
  }
}

bool isLeftOrRight(const Module& m, Key key) {
  const KeyTable& t = m.block.keyTable;
  return key == keys::kLeft || key == keys::kRight || matchesRole(key, t.left) ||
         matchesRole(key, t.right);
}

}  // namespace

std::string normaliseTemplate(std::string_view fieldTemplate, int length) {
  std::string normal(static_cast<std::size_t>(std::max(length, 0)), kEditable);
  for (std::size_t i = 0; i < normal.size() && i < fieldTemplate.size(); ++i) {
    char c = fieldTemplate[i];
    normal[i] = (c == ' ' || c == '_') ? kEditable : c == '|' ? ' ' : c;
  }
  return normal;
}

EditResult editText(Module& m, const EditRequest& request) {
  return runEditor(m, request, request.position == 0).result;
}

FieldEdit editField(Module& m, std::string_view text, int maxLength, int position,
                    EntryStart start) {
  const ColourPair& normal = m.block.palette.normal;
  EditRequest request;
  request.display = {m.block.snowCheck, m.block.videoSegment, m.block.videoStatusPort};
  request.row = m.kit.row;
  request.column = m.kit.column;
  request.foreground = normal.foreground;
  request.background = normal.background;
  request.length = maxLength;
  request.window = maxLength;
  request.initialText = std::string(text);
  request.position = position;
  return editFieldWith(m, std::move(request), start);
}

FieldEdit editFieldWith(Module& m, EditRequest request, EntryStart start) {
  ColourPair before = m.kit.colour;
  bool armReplace = request.position == 0 && start == EntryStart::fresh;
  for (;;) {
    const EditEnd end = runEditor(m, request, armReplace);
    const EditResult& result = end.result;
    Key key{static_cast<uint16_t>(result.exitKey)};
    if (isAbortKey(m, key)) {
      setColour(m, before);
      abortToMainMenu(m);
    }
    if (isLeftOrRight(m, key)) {
      // Left and Right only come back at the edges of the field: the edit goes on, with
      // the blanks typed at the end still there.
      request.initialText = end.untrimmed;
      request.position = result.position;
      armReplace = false;
      continue;
    }
    setColour(m, before);
    return {result.text, key, result.position};
  }
}

FieldEdit editUntilDone(Module& m, std::string_view text, int maxLength) {
  const KeyTable& t = m.block.keyTable;
  for (;;) {
    int row = m.kit.row;
    int column = m.kit.column;
    FieldEdit edit = editField(m, text, maxLength);
    if (edit.key == keys::kEnter || edit.key == keys::kEsc || matchesRole(edit.key, t.function[10]))
      return edit;
    beep(m);
    setPosition(m, row, column);
  }
}

}  // namespace q7
