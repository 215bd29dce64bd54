/*
 * Edits the lookup table of one field as a scrolling grid of choices and the columns filled in
 * from them. Everything happens on a working copy: the rule's columns and rows are loaded first,
 * and the rule is written only when F10 stores them, so leaving by Esc changes nothing. Each turn
 * of the main loop scrolls to the current cell, redraws the grid, runs the field editor in that
 * cell and then acts on the key that ended the edit. The typed text is therefore already in the
 * working copy when a key's action looks at it. Most row actions are refused while the current
 * row's first cell, its choice, is blank.
 */
#include "rules/lookup_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "fieldrules/lookup_table.h"
#include "frame/editor.h"
#include "frame/error_trap.h"
#include "frame/help_pickers.h"
#include "frame/kit.h"

namespace q7 {

namespace {

constexpr int kFirstTableRow = 3;
constexpr int kShownRows = 20;
// One less than the rows shown, so paging keeps a row of context: from row 0, page down goes to
// row 19, the last on screen, and then to 38, with row 19 now at the top.
constexpr int kPageRows = 19;
constexpr int kMaxShownWidth = 35;
// Screen column 1 stays free for the mark of a row being moved.
constexpr int kFirstColumn = 2;
constexpr int kColumnGap = 2;
constexpr char kDoubleLine = static_cast<char>(205);
constexpr char kMoreLeft = 17;
constexpr char kMoreRight = 16;
constexpr char kMovedRow = 26;

struct ShownColumn {
  int column;  // from 0
  int screenColumn;
  int width;  // cells shown
};

struct LookupEditor {
  RulesState& state;
  int field;
  // Slot 0 is unused, so the column counted from 0 as c lies in slot c + 1; fieldOf does that
  // shift.
  std::array<int, kLookupColumns + 1> columns{};  // 1-based field numbers, 0 for a free slot
  // Holds at least one row after load, because cell() indexes the current row without a check.
  std::vector<LookupRow> rows;
  int row = 0;  // current row and column, from 0
  int column = 0;
  int firstRow = 0;
  int firstColumn = 0;
  // Index of the row being moved, or -1 when no move is under way; draw marks that row.
  int movingRow = -1;

  Module& m() { return state.m; }
  const KeyTable& keyTable() { return state.m.block.keyTable; }
  int rowCount() const { return static_cast<int>(rows.size()); }
  // Counts up to the first free slot, so the used slots must stay contiguous; a field after a gap
  // is not counted. The choice column always counts, which makes the result at least 1.
  int columnCount() const {
    int n = 1;
    while (n < kLookupColumns && columns[static_cast<std::size_t>(n + 1)] != 0) ++n;
    return n;
  }
  int fieldOf(int c) const { return columns[static_cast<std::size_t>(c + 1)]; }
  int widthOf(int c) const { return state.widthOf(fieldOf(c)); }
  std::string& cell(int r, int c) {
    return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }
  bool choiceEmpty() { return cell(row, 0).empty(); }

  void load() {
    const FieldRule& rule = state.rule(field);
    columns = rule.lookupColumns;
    // The choice column is always the edited field itself, whatever the rule held there.
    columns[1] = field;
    for (int c = 2; c <= kLookupColumns; ++c) {
      const int f = columns[static_cast<std::size_t>(c)];
      // A field number outside the current field list would be used as an index for names and
      // widths, so its slot is freed.
      if (f < 1 || f > state.m.block.fieldCount) columns[static_cast<std::size_t>(c)] = 0;
    }
    rows = lookupRowsOf(rule.lookupTable);
    if (rows.empty()) rows.emplace_back();
    fitRows();
  }

  // Every row with one cell per column.
  void fitRows() {
    // Must follow each change of the column count: new columns get empty cells and surplus cells
    // are dropped, which keeps cell() within its row.
    for (LookupRow& r : rows) r.resize(static_cast<std::size_t>(columnCount()));
  }

  std::vector<ShownColumn> shownColumns() const {
    std::vector<ShownColumn> shown;
    int x = kFirstColumn;
    for (int c = firstColumn; c < columnCount(); ++c) {
      const int width = std::min(widthOf(c), kMaxShownWidth);
      // A column is shown whole or not at all, and its last cell may be at most 79. Two columns of
      // width 35 start at 2 and 39; a third would start at 76, so it fits with width 4 but not
      // with width 5.
      if (x + width - 1 >= 80) break;
      shown.push_back({c, x, width});
      x += width + kColumnGap;
    }
    return shown;
  }

  void scrollToCursor() {
    // Moves the window as little as possible. For row 25 the first row must lie between 6 and 25,
    // so a window starting at 0 moves to 6 and one starting at 10 stays.
    firstRow = std::clamp(firstRow, std::max(0, row - kShownRows + 1), row);
    if (column < firstColumn) firstColumn = column;
    // Drops columns on the left until the current one is shown. This ends because a single column,
    // cut to 35, always fits on the line once it comes first.
    for (;;) {
      const std::vector<ShownColumn> shown = shownColumns();
      if (!shown.empty() && shown.back().column >= column) break;
      ++firstColumn;
    }
  }

  void drawKeyBar() {
    Module& mm = m();
    setPosition(mm, 25, 1);
    useNormal(mm);
    clearLine(mm);
    showKey(mm, "F1", "Add Column  ");
    showKey(mm, "F2", "Remove Column  ");
    showKey(mm, "F3", "Insert ");
    showKey(mm, "F4", "Move ");
    showKey(mm, "F5", "Delete ");
    showKey(mm, "F10", "Continue");
    useNormal(mm);
  }

  void clearRow(int screenRow) {
    setPosition(m(), screenRow, 1);
    useNormal(m());
    clearLine(m());
  }

  void draw() {
    Module& mm = m();
    const std::vector<ShownColumn> shown = shownColumns();
    clearRow(1);
    for (const ShownColumn& s : shown)
      writeTextAt(mm, 1, s.screenColumn,
                  state.nameOf(fieldOf(s.column)).substr(0, static_cast<std::size_t>(s.width)));
    std::string line(80, kDoubleLine);
    if (firstColumn > 0) line[0] = kMoreLeft;
    // The markers at the ends of the line tell that more columns lie to the left or right of those
    // drawn.
    if (!shown.empty() && shown.back().column < columnCount() - 1) line[79] = kMoreRight;
    writeTextAt(mm, 2, 1, line);
    for (int i = 0; i < kShownRows; ++i) {
      const int r = firstRow + i;
      const int screenRow = kFirstTableRow + i;
      clearRow(screenRow);
      if (r >= rowCount()) continue;
      if (r == movingRow) writeTextAt(mm, screenRow, 1, std::string(1, kMovedRow));
      for (const ShownColumn& s : shown) {
        std::string text = cell(r, s.column).substr(0, static_cast<std::size_t>(s.width));
        text.resize(static_cast<std::size_t>(s.width), ' ');
        writeTextAt(mm, screenRow, s.screenColumn, text);
      }
    }
    showRuleLine(mm);
    drawKeyBar();
  }

  // A message on row 24 and the pause on row 25.
  void message(std::string_view text) {
    Module& mm = m();
    clearRow(24);
    writeError(mm, text);
    clearRow(25);
    pressEnter(mm);
    clearRow(24);
    // The pause has overwritten row 25, so the key bar has to be drawn again.
    drawKeyBar();
  }

  char question(std::string_view text) {
    clearRow(24);
    writeText(m(), text);
    const char answer = askYesNo(m(), 0);
    clearRow(24);
    return answer;
  }

  // The current cell in the field editor; returns the key that ended the edit.
  Key editCell() {
    Module& mm = m();
    // The main loop scrolls to the current cell before each edit, so the search normally finds it;
    // the last return only gives the lambda a value otherwise.
    const ShownColumn place = [&] {
      for (const ShownColumn& s : shownColumns())
        if (s.column == column) return s;
      return ShownColumn{column, kFirstColumn, 1};
    }();
    const int width = widthOf(column);
    const ColourPair& normal = mm.block.palette.normal;
    EditRequest request;
    request.display = {mm.block.snowCheck, mm.block.videoSegment, mm.block.videoStatusPort};
    request.row = kFirstTableRow + row - firstRow;
    request.column = place.screenColumn;
    request.foreground = normal.foreground;
    request.background = normal.background;
    // The text may be as long as the field, even where only 35 cells are visible; such a wide
    // field scrolls inside its window.
    request.length = width;
    request.window = std::min(width, kMaxShownWidth);
    request.scrolling = width > kMaxShownWidth;
    request.initialText = cell(row, column);
    const EditResult result = editText(mm, request);
    const Key key{static_cast<uint16_t>(result.exitKey)};
    if (isAbortKey(mm, key)) abortToMainMenu(mm);
    // Trimming makes a cell of blanks count as empty, which is what choiceEmpty tests.
    cell(row, column) = trimRight(result.text);
    return key;
  }

  // A key that would leave a row whose choice is empty: the beep, and back to column 1.
  void refuse() {
    beep(m());
    column = 0;
  }

  bool addRow() {
    if (rowCount() >= kMaxLookupRows) {
      beep(m());
      return false;
    }
    rows.emplace_back(static_cast<std::size_t>(columnCount()));
    return true;
  }

  void nextColumn() {
    if (column < columnCount() - 1) {
      ++column;
    } else if (choiceEmpty()) {
      // An empty choice is refused only on leaving the row, so the other columns can be filled in
      // first.
      refuse();
    } else if (row + 1 < rowCount() || addRow()) {
      ++row;
      column = 0;
    }
  }

  void up() {
    // Lets the user back out of a new last row: without a choice it is dropped, along with
    // whatever its other cells hold. Elsewhere an empty choice blocks the way up.
    if (row == rowCount() - 1 && choiceEmpty() && rowCount() > 1) {
      rows.pop_back();
      --row;
    } else if (choiceEmpty()) {
      refuse();
    } else if (row > 0) {
      --row;
    }
  }

  void down() {
    if (choiceEmpty())
      refuse();
    else if (row + 1 < rowCount() || addRow())
      ++row;
  }

  void insertRow() {
    if (choiceEmpty()) return refuse();
    if (rowCount() >= kMaxLookupRows) return beep(m());
    // The blank row takes the current index and pushes the current row down, so the cursor is on
    // the new row without moving.
    rows.insert(rows.begin() + row, LookupRow(static_cast<std::size_t>(columnCount())));
    column = 0;
  }

  void deleteRow() {
    if (rowCount() == 1) {
      // The only row is blanked instead of erased, so the table keeps a row to edit.
      rows[0].assign(static_cast<std::size_t>(columnCount()), "");
    } else {
      rows.erase(rows.begin() + row);
      row = std::min(row, rowCount() - 1);
    }
    column = 0;
  }

  bool isColumn(int f) const {
    for (int c = 0; c < columnCount(); ++c)
      if (fieldOf(c) == f) return true;
    return false;
  }

  void addColumn() {
    if (columnCount() >= kLookupColumns) return message("No more columns may be added.");
    for (;;) {
      const int f = pickFieldName(m(), state.pickers, "", 0).fieldNumber;
      // Field number 0 means that nothing was picked, and the columns stay as they are.
      if (f == 0) return;
      if (state.typeOf(f) == 'M') {
        beep(m());
        continue;
      }
      if (isColumn(f)) {
        message("That field has already been selected.");
        continue;
      }
      columns[static_cast<std::size_t>(columnCount() + 1)] = f;
      fitRows();
      return;
    }
  }

  void removeCurrentColumn() {
    if (column == 0) return message("You cannot delete the first Choice column");
    if (question("All data in this column will be lost.  Are you sure ") != 'Y') return;
    const int count = columnCount();
    removeColumn(rows, static_cast<std::size_t>(column));
    // Closes the gap in the 1-based slots. Removing column 1 of three starts at slot 2, which
    // takes the field of slot 3; the last slot is then freed.
    for (int c = column + 1; c < kLookupColumns; ++c)
      columns[static_cast<std::size_t>(c)] = columns[static_cast<std::size_t>(c + 1)];
    columns[kLookupColumns] = 0;
    fitRows();
    // The count from before the removal is used: with three columns, removing column 2 puts the
    // cursor on column 1, while removing column 1 leaves it there, on the former column 2.
    if (column >= count - 1) column = count - 2;
  }

  void moveRow() {
    if (choiceEmpty()) return refuse();
    Module& mm = m();
    const KeyTable& t = keyTable();
    const int savedRow = row;
    const int savedFirst = firstRow;
    movingRow = row;
    int pointer = row;
    clearRow(24);
    writeText(mm, std::string("Use ") + char(24) + char(25) +
                      " to point to new position, then press Enter");
    for (;;) {
      // The pointer stands in for the current row during the move, so that scrolling and drawing
      // follow it; the saved position is restored at the end.
      row = pointer;
      scrollToCursor();
      draw();
      placeCursor(mm, kFirstTableRow + pointer - firstRow, 1);
      showCursor(mm, CursorShape::block);
      const Key key = readKey(mm);
      hideCursor(mm);
      if (key == t.up) {
        pointer = std::max(0, pointer - 1);
      } else if (key == t.down) {
        pointer = std::min(rowCount() - 1, pointer + 1);
      } else if (key == t.pgUp) {
        pointer = std::max(0, pointer - kPageRows);
      } else if (key == t.pgDn) {
        pointer = std::min(rowCount() - 1, pointer + kPageRows);
      } else if (key == keys::kEnter) {
        // The pointer is the row's final index in either direction. In A B C D, moving row 1 to 3
        // erases B and inserts it at the end, giving A C D B; moving row 3 to 1 gives A D B C.
        LookupRow moved = std::move(rows[static_cast<std::size_t>(movingRow)]);
        rows.erase(rows.begin() + movingRow);
        rows.insert(rows.begin() + pointer, std::move(moved));
        break;
      } else if (key == keys::kEsc) {
        break;
      } else if (isAbortKey(mm, key)) {
        abortToMainMenu(mm);
      }
    }
    movingRow = -1;
    // The cursor returns to its old index and does not follow the moved row.
    row = savedRow;
    firstRow = savedFirst;
    clearRow(24);
  }

  void store() {
    // The row count and choice width are taken from the rows actually stored, not from the working
    // rows, so they agree with the table text.
    const std::vector<LookupRow> stored = rowsToStore(rows, static_cast<std::size_t>(row));
    FieldRule& rule = state.rule(field);
    rule.lookupColumns = columns;
    rule.lookupRows = static_cast<int>(stored.size());
    rule.lookupTable = lookupTableOf(stored);
    rule.choiceWidth = choiceWidthOf(stored);
  }

  void run() {
    const KeyTable& t = keyTable();
    load();
    for (;;) {
      scrollToCursor();
      draw();
      const Key key = editCell();
      if (key == keys::kEnter || key == keys::kTab || key == t.nextField || key == keys::kRight ||
          key == t.right) {
        nextColumn();
      } else if (key == keys::kShiftTab || key == t.previousField || key == keys::kLeft ||
                 key == t.left) {
        column = std::max(0, column - 1);
      } else if (key == t.up) {
        up();
      } else if (key == t.down) {
        down();
      } else if (key == t.pgUp || key == t.pgDn) {
        if (choiceEmpty())
          refuse();
        else
          row = std::clamp(row + (key == t.pgUp ? -kPageRows : kPageRows), 0, rowCount() - 1);
      } else if (key == t.function[1]) {
        addColumn();
      } else if (key == t.function[2]) {
        removeCurrentColumn();
      } else if (key == t.function[3]) {
        insertRow();
      } else if (key == t.function[4]) {
        moveRow();
      } else if (key == t.function[5]) {
        deleteRow();
      } else if (key == t.function[10]) {
        store();
        return;
      } else if (key == keys::kEsc) {
        // Any answer other than Y goes back to editing the same cell, with the working copy
        // intact.
        if (question("All changes to the lookup table will be lost.  Are you sure ") == 'Y') return;
      } else if (choiceEmpty()) {
        refuse();
      }
    }
  }
};

}  // namespace

void editLookup(RulesState& state, int field) {
  LookupEditor editor{state, field, {}, {}};
  editor.run();
  hideCursor(state.m);
}

}  // namespace q7
