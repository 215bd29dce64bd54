// Which column of a CSV file fills which field of a table. A header line names the columns
// by field name, in any order; one more column, _DELETED, carries the deletion mark (no field
// can have that name: field names begin with a letter).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/record_manager.h"
#include "platform/csv.h"

namespace q7db {

using q7::CsvRow;

inline constexpr const char* kDeletedColumn = "_DELETED";

struct CsvColumns {
  std::vector<std::size_t> ofField;  // the column of each field, in field order
  long deleted = -1;                 // the column of the deletion mark, -1 when there is none
  std::size_t count = 0;             // how many values each row holds
};

// The columns a header line names: each name (in any case, blanks around it aside) a field
// or the deletion column, none twice, every field named; false with error naming the column
// or field when not.
bool columnsOfHeader(const CsvRow& header, const std::vector<q7::engine::FieldInfo>& fields,
                     CsvColumns& columns, std::string& error);

// Column n fills field n.
CsvColumns columnsByPosition(std::size_t fieldCount);

// The deletion column's value: "*" for a record marked for deletion, empty otherwise.
const char* deletionMarkText(bool deleted);
// Reads a deletion column's value back: "*" (or T, Y) marks the record, blank (or F, N)
// does not; false for anything else.
bool readDeletionMark(const std::string& value, bool& deleted);

}  // namespace q7db
