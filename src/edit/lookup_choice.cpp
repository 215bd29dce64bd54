/*
 * Shows a lookup table as pages in a choice list and tests values against its choices.
 * chooseLookupRow draws a page, lets the list run on it and then returns a row, turns the page or
 * stays. Row numbers from the list count within the page, so first, the index of the page's top
 * row, is added to reach the table.
 */
#include "edit/lookup_choice.h"

#include <algorithm>
#include <vector>

#include "fieldrules/field_rule.h"
#include "frame/choice_list.h"
#include "frame/kit.h"

namespace q7 {

namespace {

constexpr int kFirstRow = 4;
constexpr int kRowsPerPage = 18;
constexpr int kColumn = 3;
// 80 - 6 + 2 = 76, so the bar covers columns 3 to 78.
constexpr int kWidth = kScreenColumns - 2 * kColumn + 2;
constexpr int kCellWidth = 20;

// The fields of the table's columns: the field itself, then those of columns 2 to 6.
std::vector<int> columnFields(const FieldRule& rule, int field) {
  // Column 1 is the field itself, so lookupColumns is read from index 2 on.
  std::vector<int> fields = {field};
  for (int column = 2; column <= kLookupColumns; ++column)
    fields.push_back(rule.lookupColumns[static_cast<std::size_t>(column)]);
  return fields;
}

std::string cellsLine(const HandoverBlock& b, const std::vector<int>& fields,
                      const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t c = 0; c < fields.size() && c < cells.size(); ++c) {
    // A column without a field is left out of the heading and the rows alike, which keeps them
    // aligned.
    if (fields[c] == 0) continue;
    const int nameWidth =
        static_cast<int>(b.fieldNames[static_cast<std::size_t>(fields[c])].size());
    // A field 3 wide named COUNTRY gets 7 columns so that its name fits; one 40 wide is held to
    // 20.
    const int width = std::min(kCellWidth, std::max(fieldWidthOf(b, fields[c]), nameWidth));
    std::string cell = cells[c].substr(0, static_cast<std::size_t>(width));
    cell.resize(static_cast<std::size_t>(width), ' ');
    line += cell + "  ";
  }
  // Pads a short line and cuts a long one to the bar's width.
  line.resize(static_cast<std::size_t>(kWidth), ' ');
  return line;
}

void drawPage(Module& m, const std::vector<LookupRow>& rows, const std::vector<int>& fields,
              int first) {
  const HandoverBlock& b = m.block;
  std::vector<std::string> names;
  // An unused column still gets an empty name, so that names and fields share their indexes.
  for (int f : fields) names.push_back(f == 0 ? "" : b.fieldNames[static_cast<std::size_t>(f)]);
  useNormal(m);
  // Clears the whole area first, as a short last page would otherwise leave old rows below it.
  for (int row = 2; row <= 22; ++row) writeTextAt(m, row, 1, std::string(kScreenColumns, ' '));
  useKeyText(m);
  writeTextAt(m, kFirstRow - 1, kColumn, cellsLine(b, fields, names));
  useNormal(m);
  for (int k = 0; k < kRowsPerPage && first + k < static_cast<int>(rows.size()); ++k)
    writeTextAt(m, kFirstRow + k, kColumn,
                cellsLine(b, fields, rows[static_cast<std::size_t>(first + k)]));
  showHelp(m, "Enter takes the value under the bar, Esc goes back to the field");
}

}  // namespace

std::optional<LookupRow> chooseLookupRow(Module& m, const FieldRule& rule, int field) {
  const std::vector<LookupRow> rows = lookupRowsOf(rule.lookupTable);
  // An empty table gives the same answer as Esc and draws nothing.
  if (rows.empty()) return std::nullopt;
  const std::vector<int> fields = columnFields(rule, field);
  const int count = static_cast<int>(rows.size());
  int first = 0;
  int current = 0;
  for (;;) {
    drawPage(m, rows, fields, first);
    ChoiceList list;
    // The last page may be short: of 40 rows, the page starting at 36 has 4.
    list.itemCount = std::min(kRowsPerPage, count - first);
    list.firstRow = kFirstRow;
    list.firstColumn = kColumn;
    list.barWidth = kWidth;
    list.current = current;
    list.options =
        choice::kBarWidth | choice::kStartEntry | choice::kNoHelp | choice::kFunctionKeys;
    const ChoiceResult result = chooseFromList(m, list);
    // Choices count from 1: on the page starting at 18, choice 3 is index 20.
    if (result.chosenNumber > 0)
      return rows[static_cast<std::size_t>(first + result.chosenNumber - 1)];
    if (result.lastKey == keys::kEsc) return std::nullopt;
    // Pages turn only while rows remain, so first stays a multiple of 18 inside the table.
    if (result.lastKey == keys::kPgDn && first + kRowsPerPage < count) {
      first += kRowsPerPage;
      current = 0;
    } else if (result.lastKey == keys::kPgUp && first > 0) {
      first -= kRowsPerPage;
      current = 0;
    } else {
      // At the first or last page, or on another key, the same page is shown again with the bar
      // kept.
      current = list.current;
      beep(m);
    }
  }
}

bool isLookupChoice(const FieldRule& rule, std::string_view stored) {
  // Blanks at the end are dropped on both sides; upper and lower case still differ.
  const std::string value = trimRight(stored);
  for (const LookupRow& row : lookupRowsOf(rule.lookupTable))
    if (trimRight(choiceOf(row)) == value) return true;
  return false;
}

}  // namespace q7
