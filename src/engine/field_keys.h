// Keys read straight from a field, for an index whose key expression is a plain field name
// and whose opener installed no key builder: a C or L field gives its text, an N field its
// value and a D field its day number, as 8-byte doubles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_manager.h"

namespace q7::engine {

// A numeric key: the 8 bytes of an IEEE double, little-endian.
std::string numericKey(double value);
double numericKeyValue(const char* key);

// The Julian day number of a YYYYMMDD date, 0 for a blank or impossible date.
int64_t dayNumber(std::string_view yyyymmdd);
// The value of a number field's text (blanks or garbage give 0).
double fieldNumber(std::string_view text);
// The field named by a key expression that is just a field name, or nullptr.
const FieldInfo* keyField(const std::vector<FieldInfo>& fields, const std::string& expression);
// A key builder for such an expression, or an empty one when the expression is not a plain
// field name or the field does not fit the key type and length.
KeyBuilder fieldKeyBuilder(const std::vector<FieldInfo>& fields, const std::string& expression,
                           bool numeric, int keyLength);

}  // namespace q7::engine
