/*
 * Maps the columns of a CSV file to the fields of a table, by the names in a header line or by
 * position, and turns the deletion mark into text and back. Header names and marks pass through
 * the same trimming and capitals, so neither case nor blanks around them matter. When a header is
 * refused, the mapping is left partly filled.
 */
#include "csv_columns.h"

#include <cctype>

namespace q7db {

namespace {

// Text of blanks alone gives an empty string. The cast to unsigned char is needed because toupper
// is undefined for other negative values than EOF.
std::string trimmedCapitals(const std::string& text) {
  const std::size_t b = text.find_first_not_of(" \t");
  std::string name =
      b == std::string::npos ? "" : text.substr(b, text.find_last_not_of(" \t") - b + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

bool columnsOfHeader(const CsvRow& header, const std::vector<q7::engine::FieldInfo>& fields,
                     CsvColumns& columns, std::string& error) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  columns = CsvColumns{};
  columns.ofField.assign(fields.size(), kNone);
  columns.count = header.size();
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::string name = trimmedCapitals(header[c]);
    if (name.empty())
      return error = "the header gives column " + std::to_string(c + 1) + " no name", false;
    bool twice = false, known = false;
    if (name == kDeletedColumn) {
      known = true;
      // Tested before the assignment below, or the first _DELETED would already count as a second.
      twice = columns.deleted >= 0;
      columns.deleted = static_cast<long>(c);
    }
    for (std::size_t f = 0; f < fields.size() && !known; ++f) {
      if (fields[f].name != name) continue;
      known = true;
      twice = columns.ofField[f] != kNone;
      columns.ofField[f] = c;
    }
    if (!known)
      return error = "the header names " + name + ", which is no field of the table", false;
    if (twice) return error = "the header names " + name + " twice", false;
  }
  for (std::size_t f = 0; f < fields.size(); ++f)
    if (columns.ofField[f] == kNone)
      return error = "the header names no column for the field " + fields[f].name, false;
  return true;
}

CsvColumns columnsByPosition(std::size_t fieldCount) {
  CsvColumns columns;
  for (std::size_t f = 0; f < fieldCount; ++f) columns.ofField.push_back(f);
  columns.count = fieldCount;
  return columns;
}

const char* deletionMarkText(bool deleted) { return deleted ? "*" : ""; }

bool readDeletionMark(const std::string& value, bool& deleted) {
  const std::string mark = trimmedCapitals(value);
  // A refused value also clears the flag: "X" gives deleted false and returns false, while " y "
  // gives true for both.
  deleted = mark == "*" || mark == "T" || mark == "Y";
  return deleted || mark.empty() || mark == "F" || mark == "N";
}

}  // namespace q7db
