// Lookup tables as rows of cells. A FieldRule keeps its table as text: each row is the
// character 30 followed by the row's cells joined by the character 31, trailing empty cells
// (and their separators) dropped. Cell 1 of a row is the choice (a value of the field
// itself); cells 2 to 6 are values of the other fields named in lookupColumns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace q7 {

using LookupRow = std::vector<std::string>;  // cells, column 1 first

// The rows of a stored table; text before the first row mark is not part of any row.
std::vector<LookupRow> lookupRowsOf(std::string_view table);
// One row's stored cells (without the leading row mark).
std::string lookupRowText(const LookupRow& row);
std::string lookupTableOf(const std::vector<LookupRow>& rows);
// The longest choice: the place of a row's first cell mark, or the row's length without one.
int choiceWidthOf(const std::vector<LookupRow>& rows);
bool isEmptyRow(const LookupRow& row);
// The choice cell of a row, empty when the row has no cells.
std::string_view choiceOf(const LookupRow& row);
// Every row without its cell of the column (from 0); the cells to its right move left.
void removeColumn(std::vector<LookupRow>& rows, std::size_t column);
// The rows to store when the editor ends with its cursor on currentRow: that row goes when
// its choice is empty, then empty rows at the end go; one row always stays.
std::vector<LookupRow> rowsToStore(std::vector<LookupRow> rows, std::size_t currentRow);

}  // namespace q7
