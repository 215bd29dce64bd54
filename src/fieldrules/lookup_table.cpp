/*
 * Converts lookup tables between their marked text and rows of cells, and edits the rows. Reading
 * and writing are inverse except for empty cells at a row's end, which lookupRowText drops. Width
 * and table text both go through lookupRowText, so they agree on what is stored.
 */
#include "fieldrules/lookup_table.h"

#include <algorithm>

#include "fieldrules/field_rule.h"

namespace q7 {

std::vector<LookupRow> lookupRowsOf(std::string_view table) {
  std::vector<LookupRow> rows;
  std::size_t start = table.find(kRowMark);
  // With R for the row mark and C for the cell mark, RaCbRd gives the rows {a, b} and {d}.
  while (start != std::string_view::npos) {
    const std::size_t end = table.find(kRowMark, start + 1);
    const std::string_view text =
        table.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    LookupRow row;
    std::size_t cell = 0;
    for (;;) {
      const std::size_t mark = text.find(kCellMark, cell);
      row.emplace_back(text.substr(cell, mark == std::string_view::npos ? mark : mark - cell));
      if (mark == std::string_view::npos) break;
      cell = mark + 1;
    }
    // A row mark with nothing after it splits into one empty cell; it becomes a row without cells.
    if (row.size() == 1 && row[0].empty()) row.clear();
    rows.push_back(std::move(row));
    start = end;
  }
  return rows;
}

std::string lookupRowText(const LookupRow& row) {
  std::size_t used = row.size();
  while (used > 0 && row[used - 1].empty()) --used;
  std::string text;
  for (std::size_t c = 0; c < used; ++c) {
    if (c > 0) text += kCellMark;
    text += row[c];
  }
  return text;
}

std::string lookupTableOf(const std::vector<LookupRow>& rows) {
  std::string table;
  for (const LookupRow& row : rows) table += kRowMark + lookupRowText(row);
  return table;
}

int choiceWidthOf(const std::vector<LookupRow>& rows) {
  std::size_t widest = 0;
  for (const LookupRow& row : rows) {
    const std::string text = lookupRowText(row);
    // Without a cell mark find gives npos, and the minimum then takes the whole length.
    widest = std::max(widest, std::min(text.find(kCellMark), text.size()));
  }
  return static_cast<int>(widest);
}

bool isEmptyRow(const LookupRow& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
}

std::string_view choiceOf(const LookupRow& row) {
  return row.empty() ? std::string_view{} : std::string_view(row[0]);
}

void removeColumn(std::vector<LookupRow>& rows, std::size_t column) {
  for (LookupRow& row : rows)
    if (column < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(column));
}

std::vector<LookupRow> rowsToStore(std::vector<LookupRow> rows, std::size_t currentRow) {
  // The cursor's row goes even when its other cells are filled; a sole row is emptied instead.
  if (currentRow < rows.size() && choiceOf(rows[currentRow]).empty()) {
    if (rows.size() > 1)
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(currentRow));
    else
      rows[0].clear();
  }
  while (rows.size() > 1 && isEmptyRow(rows.back())) rows.pop_back();
  // Covers a caller that passes no rows at all.
  if (rows.empty()) rows.emplace_back();
  return rows;
}

}  // namespace q7
