// The stored form of an N or D key (a date's key is its day number): the 8 bytes of an IEEE
// double, little-endian, as dBASE III numeric indexes hold it.
#pragma once

#include <string>

namespace q7::engine {

std::string numericKey(double value);
double numericKeyValue(const char* key);

}  // namespace q7::engine
