/*
 * Lets the user fill rows of field and sort direction, then turns them into the text of an index
 * equation. Each turn of the screen's loop edits one cell, translates the key that ended the edit
 * into a Move, checks and stores the text, redraws the row and moves the cursor. Picking a field
 * and deleting a level skip the check and start the next turn at once. The table lives only as
 * long as the screen, so Esc drops it, while F10 returns the equation once at least one level is
 * filled.
 */
#include "indexes/index_table.h"

#include "frame/editor.h"
#include "frame/error_trap.h"
#include "frame/help_pickers.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"

namespace q7 {

namespace {

// Level 0 is drawn on this row, under the headings on row 2, so the five levels take rows 3 to 7.
constexpr int kFirstRow = 3;
constexpr int kFieldColumn = 10;
constexpr int kDirectionColumn = 24;
constexpr int kMaxFieldName = 10;

// The number of a field of the database by name, 0 when there is none.
int fieldNumber(const HandoverBlock& b, const std::string& name) {
  // Fields are numbered from 1, which leaves 0 free to mean "not found". The comparison is exact,
  // so acceptCell puts a typed name in capitals first.
  for (int k = 1; k <= b.fieldCount && k <= kMaxFields; ++k)
    if (b.fieldNames[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}

// Fields of type L and M cannot be index levels. Number 0 is refused too, so the result of
// fieldNumber can be passed straight in.
bool indexable(const HandoverBlock& b, int field) {
  const char type = static_cast<char>(b.fieldTypes[static_cast<std::size_t>(field)]);
  return field > 0 && type != 'L' && type != 'M';
}

bool laterLevelsFilled(const IndexTable& table, int level) {
  for (int l = level + 1; l < kIndexLevels; ++l)
    if (!table[static_cast<std::size_t>(l)].field.empty()) return true;
  return false;
}

void drawLevel(Module& m, const IndexTable& table, int level) {
  const IndexLevel& l = table[static_cast<std::size_t>(level)];
  const int row = kFirstRow + level;
  useNormal(m);
  setPosition(m, row, 1);
  // The whole row is cleared first, so that a level that has lost its field keeps no old name or
  // direction on screen.
  clearLine(m);
  writeTextAt(m, row, 1, std::to_string(level + 1));
  setPosition(m, row, kFieldColumn);
  writeValue(m, l.field);
  if (!l.field.empty()) {
    setPosition(m, row, kDirectionColumn);
    writeValue(m, l.descending ? "D" : "A");
  }
  useNormal(m);
}

void drawTableScreen(Module& m, const IndexTable& table) {
  drawScreen(m, {"I n d e x   T a b l e",
                 {{2, 1, "Level    Field         Direction  "}},
                 {{"F10", "Continue    "}, {"F5", "Delete"}}});
  for (int level = 0; level < kIndexLevels; ++level) drawLevel(m, table, level);
}

void showColumnHelp(Module& m, bool fieldColumn) {
  if (!fieldColumn) {
    showHelp(m, "Select the sort direction: Ascending or Descending");
    return;
  }
  showHelp(m, "Select the fieldname to index     ");
  // Without a help line there is no place for the F1 hint. The hint belongs to the field column
  // alone, as F1 picks a field only there.
  if (m.block.helpLine == 0) return;
  setPosition(m, 24, m.kit.column);
  writeKeyCap(m, "F1");
  writeKeyText(m, "Fieldnames   ");
  useNormal(m);
}

// One cell of the table through the editor itself, so that Left and Right at its edges come
// back as moves to the neighbouring column.
FieldEdit editCell(Module& m, int row, int column, const std::string& text, int length) {
  EditRequest request;
  request.display = {m.block.snowCheck, m.block.videoSegment, m.block.videoStatusPort};
  request.row = row;
  request.column = column;
  request.foreground = m.block.palette.normal.foreground;
  request.background = m.block.palette.normal.background;
  request.length = length;
  request.window = length;
  request.initialText = text;
  const EditResult result = editText(m, request);
  const Key key{static_cast<uint16_t>(result.exitKey)};
  if (isAbortKey(m, key)) abortToMainMenu(m);
  // Trimming makes a cell of blanks count as empty in acceptCell.
  return {trimLeft(trimRight(result.text)), key, result.position};
}

struct Cursor {
  int level = 0;
  bool fieldColumn = true;
};

// What the key that ended an edit asks for. The two column moves, up and down reach moveCursor;
// the others are dealt with in indexTableScreen.
enum class Move { none, nextColumn, previousColumn, up, down, remove, build, escape, pick };

Move moveOf(const Module& m, Key key) {
  const KeyTable& t = m.block.keyTable;
  if (key == keys::kEsc) return Move::escape;
  if (key == t.function[10]) return Move::build;
  if (key == t.function[5]) return Move::remove;
  if (key == t.function[1]) return Move::pick;
  if (key == keys::kEnter || key == keys::kTab || key == keys::kRight ||
      matchesRole(key, t.nextField) || matchesRole(key, t.right))
    return Move::nextColumn;
  if (key == keys::kShiftTab || key == keys::kLeft || matchesRole(key, t.previousField) ||
      matchesRole(key, t.left))
    return Move::previousColumn;
  if (matchesRole(key, t.up)) return Move::up;
  if (matchesRole(key, t.down)) return Move::down;
  // A key without a meaning here is answered with a beep, and the cell is edited again.
  return Move::none;
}

// Whether the value typed into the cell may be left with this move; sets it in the table.
bool acceptCell(Module& m, IndexTable& table, const Cursor& c, const std::string& text, Move move) {
  IndexLevel& level = table[static_cast<std::size_t>(c.level)];
  if (!c.fieldColumn) {
    // Either case is taken: "d" sets descending, and anything but A or D keeps the cursor in the
    // cell.
    const std::string letter = upperCase(text);
    if (letter != "A" && letter != "D") return false;
    level.descending = letter == "D";
    return true;
  }
  const std::string name = upperCase(text);
  if (name.empty()) {
    // An empty field may be left only by F10, or by Up when no later level is filled. With levels
    // 1 to 3 filled, clearing level 2 and pressing Up is refused, as it would leave a gap; F5
    // closes the gap instead.
    if (move != Move::build && !(move == Move::up && laterLevelsFilled(table, c.level)))
      return false;
    // The direction is reset with the field, so a field entered here later starts as ascending.
    level = IndexLevel{};
    return true;
  }
  // An unknown name gives field number 0, which indexable refuses; the table then keeps its former
  // field.
  if (!indexable(m.block, fieldNumber(m.block, name))) return false;
  level.field = name;
  return true;
}

// Later levels move up by one and the last becomes empty: deleting level 2 of A, B, C leaves A, C.
void deleteLevel(IndexTable& table, int level) {
  for (int l = level; l + 1 < kIndexLevels; ++l)
    table[static_cast<std::size_t>(l)] = table[static_cast<std::size_t>(l + 1)];
  table[kIndexLevels - 1] = IndexLevel{};
}

// Moves the cursor; false when the move goes nowhere.
bool moveCursor(const IndexTable& table, Cursor& c, Move move) {
  switch (move) {
    case Move::nextColumn:
      // The cells are walked row by row: after the direction of level 1 comes the field of level
      // 2, and previousColumn takes the same path back.
      if (c.fieldColumn) {
        c.fieldColumn = false;
      } else if (c.level + 1 < kIndexLevels) {
        ++c.level;
        c.fieldColumn = true;
      } else {
        return false;
      }
      return true;
    case Move::previousColumn:
      if (!c.fieldColumn) {
        c.fieldColumn = true;
      } else if (c.level > 0) {
        --c.level;
        c.fieldColumn = false;
      } else {
        return false;
      }
      return true;
    case Move::up:
    case Move::down:
      // Up stops at the first level. Down needs a field in the current level and a level beneath
      // it.
      if (move == Move::up ? c.level == 0
                           : table[static_cast<std::size_t>(c.level)].field.empty() ||
                                 c.level + 1 >= kIndexLevels)
        return false;
      c.level += move == Move::up ? -1 : 1;
      // A level without a field has no direction yet: its field is asked first.
      if (table[static_cast<std::size_t>(c.level)].field.empty()) c.fieldColumn = true;
      return true;
    default: return false;
  }
}

}  // namespace

std::string tableEquation(const IndexTable& table, const HandoverBlock& b) {
  int filled = 0;
  bool allCharacter = true;
  for (const IndexLevel& l : table) {
    if (l.field.empty()) continue;
    ++filled;
    allCharacter =
        allCharacter && b.fieldTypes[static_cast<std::size_t>(fieldNumber(b, l.field))] == 'C';
  }
  // The types of all levels must be known before the first term is written, hence the separate
  // pass above. A single level keeps its bare name whatever its type. Several numeric fields are
  // converted too, since "+" between bare numbers would add them instead of joining their digits.
  const bool convert = filled > 1 && !allCharacter;
  std::string equation;
  for (const IndexLevel& l : table) {
    if (l.field.empty()) continue;
    const auto k = static_cast<std::size_t>(fieldNumber(b, l.field));
    std::string term = l.field;
    if (convert && b.fieldTypes[k] == 'N') {
      term = "STR(" + term + ", " + std::to_string(b.fieldWidths[k]) + ", " +
             std::to_string(b.fieldDecimals[k]) + ")";
    } else if (convert && b.fieldTypes[k] == 'D') {
      term = "CDATE(" + term + ")";
    }
    // INVERT goes round the converted term. A character field NAME followed by a descending
    // numeric AMOUNT of width 8 with 2 decimals gives NAME+INVERT(STR(AMOUNT, 8, 2)).
    if (l.descending) term = "INVERT(" + term + ")";
    // Testing the text built so far, not the level number, avoids a stray "+" when the first
    // levels are empty.
    if (!equation.empty()) equation += "+";
    equation += term;
  }
  return equation;
}

std::optional<std::string> indexTableScreen(IndexState& state) {
  Module& m = state.m;
  IndexTable table;
  Cursor c;
  drawTableScreen(m, table);
  for (;;) {
    // Taken anew each turn, because the cursor may have moved to another level.
    IndexLevel& level = table[static_cast<std::size_t>(c.level)];
    const int row = kFirstRow + c.level;
    showColumnHelp(m, c.fieldColumn);
    const FieldEdit edit =
        c.fieldColumn ? editCell(m, row, kFieldColumn, level.field, kMaxFieldName)
                      : editCell(m, row, kDirectionColumn, level.descending ? "D" : "A", 1);
    const Move move = moveOf(m, edit.key);
    if (move == Move::escape) return std::nullopt;
    // The picked field replaces whatever was typed, and the cursor stays in the cell. Leaving the
    // list without a choice changes nothing; a field that cannot be indexed only beeps.
    if (move == Move::pick && c.fieldColumn) {
      const PickedItem picked = pickFieldName(m, state.pickers, "", 0);
      if (picked.fieldNumber > 0 && indexable(m.block, picked.fieldNumber)) {
        level.field = m.block.fieldNames[static_cast<std::size_t>(picked.fieldNumber)];
      } else if (picked.fieldNumber > 0) {
        beep(m);
      }
      drawLevel(m, table, c.level);
      continue;
    }
    // The text in the cell is not checked, as its level goes away. All rows are redrawn because
    // the later levels have moved up.
    if (move == Move::remove) {
      deleteLevel(table, c.level);
      for (int l = 0; l < kIndexLevels; ++l) drawLevel(m, table, l);
      continue;
    }
    // F1 in the direction column also ends up here and is refused. acceptCell runs last, so a key
    // without a meaning never changes the table.
    const bool accepted =
        move != Move::none && move != Move::pick && acceptCell(m, table, c, edit.text, move);
    // Redrawn before the verdict is acted on: accepted text appears as stored, in capitals, and
    // refused text gives way to the former value.
    drawLevel(m, table, c.level);
    if (!accepted) {
      beep(m);
      continue;
    }
    if (move == Move::build) {
      const std::string equation = tableEquation(table, m.block);
      // With no level filled there is no equation to return, so F10 leaves the user in the table.
      if (!equation.empty()) return equation;
      continue;
    }
    if (!moveCursor(table, c, move)) beep(m);
  }
}

}  // namespace q7
