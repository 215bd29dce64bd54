/*
 * Shows the fields in pages of 20 and lets the user pick one result field or mark several
 * character fields. The run loop redraws the page, waits in the choice list and acts on the key
 * that ended it. The member field is the one place that decides the page: moving it to a field on
 * another page is enough to turn the page at the next redraw. Picks by bar and by typed name both
 * go through pick, and results are kept in the shared CalcState, because the menu object lasts for
 * one call only.
 */
#include "calc/field_menu.h"

#include <string>

#include "frame/choice_list.h"
#include "frame/editor.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

constexpr int kPageSize = 20;
constexpr int kNameColumn = 2;
constexpr int kTypeColumn = 19;
constexpr int kNameLength = 10;
constexpr char kMarkChar = 16;
constexpr char kEntryChar = static_cast<char>(221);

struct FieldMenu {
  CalcState& state;
  FieldMenuMode mode;
  int field = 1;  // the field under the bar; its page is the page shown

  Module& m() { return state.m; }
  const HandoverBlock& block() const { return state.m.block; }
  int fieldCount() const { return block().fieldCount; }
  bool caseMode() const { return mode == FieldMenuMode::caseConversion; }
  // The first field of the page that holds the bar: for field 47, 46 / 20 is 2, so the page starts
  // at 41. With 50 fields pageEnd then gives 50, not 60.
  int pageStart() const { return ((field - 1) / kPageSize) * kPageSize + 1; }
  int pageEnd() const { return std::min(pageStart() + kPageSize - 1, fieldCount()); }
  char typeOf(int k) const {
    return static_cast<char>(block().fieldTypes[static_cast<std::size_t>(k)]);
  }
  std::string prompt() const { return caseMode() ? "Select field : " : "Select RESULT field : "; }

  void drawMark(int k) {
    // Fields start in row 2, below the title, so field 41 on the page from 41 stands in row 2 and
    // field 60 in row 21. Changing this means changing drawPage and the list's firstRow as well.
    setPosition(m(), k - pageStart() + 2, 1);
    useNormal(m());
    writeText(m(), std::string(1, state.marks[static_cast<std::size_t>(k)] ? kMarkChar : ' '));
  }

  void drawPage() {
    ScreenLayout page{"F i e l d   S e l e c t i o n   M e n u", {}, {}};
    for (int k = pageStart(); k <= pageEnd(); ++k) {
      const int row = k - pageStart() + 2;
      std::string type = "  " + std::string(1, typeOf(k));
      if (typeOf(k) == 'C' || typeOf(k) == 'N')
        type += ":" + std::to_string(block().fieldWidths[static_cast<std::size_t>(k)]);
      page.texts.push_back({row, kNameColumn, block().fieldNames[static_cast<std::size_t>(k)]});
      page.texts.push_back({row, kTypeColumn, type});
    }
    if (caseMode()) page.keys = {{"F3", "All Character Fields   "}, {"F10", "Continue  "}};
    if (pageStart() > 1) page.keys.push_back({"PgUp", " Prev. Page  ", true});
    if (pageEnd() < fieldCount()) page.keys.push_back({"PgDn", " Next  Page  ", true});
    drawScreen(m(), page);
    if (caseMode())
      for (int k = pageStart(); k <= pageEnd(); ++k) drawMark(k);
    useNormal(m());
  }

  // The next C field after k, wrapping to field 1; k itself when it is the only one.
  int nextCharacterField(int k) const {
    for (int i = 1; i <= fieldCount(); ++i) {
      // Counts from 0 for the remainder and back to 1 for the field number: from field 5 of 5, i =
      // 1 gives 5 % 5 + 1 = 1. The last i comes round to k itself.
      const int candidate = (k - 1 + i) % fieldCount() + 1;
      if (typeOf(candidate) == 'C') return candidate;
    }
    return k;
  }

  // The first C field at or after k, wrapping; 0 when there is none.
  int characterFieldFrom(int k) const {
    for (int i = 0; i < fieldCount(); ++i) {
      // Starting with i = 0 tries k itself first, unlike nextCharacterField.
      const int candidate = (k - 1 + i) % fieldCount() + 1;
      if (typeOf(candidate) == 'C') return candidate;
    }
    return 0;
  }

  // The name entry after a letter: the field named, 0 when the entry was left empty or with
  // Esc.
  int nameEntry(char letter) {
    Module& mm = m();
    const int column = 1 + static_cast<int>(prompt().size());
    setPosition(mm, 24, column);
    useNormal(mm);
    writeText(mm, std::string(1, kEntryChar));
    std::string text(1, letter);
    int position = 1;
    for (;;) {
      setPosition(mm, 24, column + 1);
      // The entry starts with the letter typed and goes on after a name that is no field's.
      const FieldEdit edit = editField(mm, text, kNameLength, position, EntryStart::continuing);
      const Key key = edit.key;
      text = edit.text;
      position = edit.position;
      if (key == keys::kEsc) return 0;
      // Other keys that end the edit do not end the entry; text and position were saved above, so
      // typing resumes where it stopped.
      if (key != keys::kEnter) continue;
      // The comparison below is exact, so the typed name is first brought to capitals without
      // trailing blanks.
      const std::string name = upperCase(trimRight(text));
      if (name.empty()) return 0;
      for (int k = 1; k <= fieldCount(); ++k)
        if (block().fieldNames[static_cast<std::size_t>(k)] == name) return k;
      beep(mm);
    }
  }

  // A field picked by the bar or by name. True when the menu ends with it.
  bool pick(int k) {
    if (!caseMode()) {
      if (typeOf(k) == 'M') {  // a memo reference is no value to calculate
        beep(m());
        return false;
      }
      state.resultField = k;
      // The next menu opens on the following field, and after the last one on field 1: field 7 of
      // 7 gives 7 % 7 + 1 = 1.
      state.lastField = k % fieldCount() + 1;
      return true;
    }
    if (typeOf(k) != 'C') {
      beep(m());
      field = k;
      return false;
    }
    // A second pick of the same field takes its mark away. The bar then moves on to the next C
    // field, so repeated picks mark one field after another, across pages too.
    state.marks[static_cast<std::size_t>(k)] = !state.marks[static_cast<std::size_t>(k)];
    state.lastField = k % fieldCount() + 1;
    field = nextCharacterField(k);
    return false;
  }

  int run() {
    Module& mm = m();
    if (fieldCount() < 1) {
      beep(mm);
      return 0;
    }
    // The check for an empty field list must come first: std::clamp needs an upper bound that is
    // not below the lower one, and the page arithmetic divides by the field count.
    field = std::clamp(state.lastField, 1, fieldCount());
    if (caseMode()) {
      field = characterFieldFrom(field);
      if (field == 0) {
        beep(mm);
        return 0;
      }
    }
    const KeyTable& t = mm.block.keyTable;
    for (;;) {
      drawPage();
      ChoiceList list;
      list.itemCount = pageEnd() - pageStart() + 1;
      list.firstRow = 2;
      list.rowStep = 1;
      list.firstColumn = kNameColumn;
      list.barWidth = kNameLength;
      list.promptRow = 24;
      list.promptColumn = 1;
      list.promptText = prompt();
      list.current = field - pageStart();
      list.options = choice::kFunctionKeys | choice::kPromptPlace | choice::kStartEntry |
                     choice::kPromptText | choice::kNoHelp | choice::kLetterEnds |
                     choice::kBarWidth;
      const ChoiceResult chosen = chooseFromList(mm, list);
      // Takes over the bar's place, counted from 0 within the page, before any key is handled. The
      // page stays the same, so the pageStart() calls below still mean the page that was shown.
      field = pageStart() + list.current;
      const Key key = chosen.lastKey;
      if (chosen.chosenNumber > 0) {
        if (pick(pageStart() + chosen.chosenNumber - 1)) return state.resultField;
      } else if (key == keys::kEsc) {
        return 0;
      } else if (key == t.pgUp) {
        // Paging puts the bar on the first field of the neighbouring page: from field 45, whose
        // page starts at 41, PgUp goes to 21 and PgDn to 61. On the first or last page the key
        // does nothing.
        if (pageStart() > 1) field = pageStart() - kPageSize;
      } else if (key == t.pgDn) {
        if (pageEnd() < fieldCount()) field = pageStart() + kPageSize;
      } else if (caseMode() && key == t.function[3]) {
        // Goes through all pages, not just the one shown, and only sets marks; a field already
        // marked stays so.
        for (int k = 1; k <= fieldCount(); ++k)
          if (typeOf(k) == 'C') state.marks[static_cast<std::size_t>(k)] = true;
      } else if (caseMode() && key == t.function[10]) {
        return 1;
      } else if (!key.isExtended() && key.ch() >= 'A' && key.ch() <= 'Z') {
        if (const int named = nameEntry(static_cast<char>(key.ch()))) {
          if (pick(named)) return state.resultField;
          // After a mark was toggled, pick has already moved the bar to the next C field, and that
          // place must not be overwritten. Otherwise the bar goes to the named field, even when
          // pick refused it.
          if (!caseMode() || typeOf(named) != 'C') field = named;
        }
      }
    }
  }
};

}  // namespace

int fieldSelectionMenu(CalcState& state, FieldMenuMode mode) {
  return FieldMenu{state, mode}.run();
}

}  // namespace q7
