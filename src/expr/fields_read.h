// What a compiled equation reads of a record: the fields it fetches and whether it reads the
// deletion mark. Tells which data a key equation covers, so that a change to other fields
// is known to leave its index as it is.
#pragma once

#include <string_view>
#include <vector>

namespace q7 {

struct FieldsRead {
  std::vector<int> fields;  // field numbers, each once, in the order first fetched
  // The deletion mark (DELETED()), which every record write clears for a moment, or code
  // that cannot be told: the equation may read any part of any record.
  bool wholeRecord = false;

  bool reads(int field) const;
};

FieldsRead fieldsReadBy(std::string_view code);

}  // namespace q7
