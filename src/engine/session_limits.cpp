/*
 * Derives a session's database name from a table's path and checks the table's record and field
 * counts. The two functions report refusals differently: the name check returns an empty string
 * and fills error, the size check returns the message itself. A valid name leaves error untouched,
 * so the returned string tells the outcome.
 */
#include "engine/session_limits.h"

#include <string_view>

#include "base/handover.h"

namespace q7::engine {

std::string sessionDatabaseName(const std::string& path, std::string& error) {
  const std::size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  // A leading dot starts no extension: ".dbf" stays whole and is then refused for its dot, as is
  // "A.B" cut from "A.B.DBF".
  std::string name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  // Printable ASCII without blanks and without the characters that separate or match parts
  // of a DOS path.
  bool valid = !name.empty() && name.size() <= 8;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    valid = valid && code > 32 && code < 127 &&
            std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
  }
  if (!valid) {
    error = "the database's name " + file + " is not a DOS name of 1 to 8 characters";
    return "";
  }
  for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return name;
}

std::string sessionSizeProblem(const std::string& path, uint64_t records, std::size_t fields) {
  if (records > kMaxSessionRecords)
    return path + ": " + std::to_string(records) +
           " records; the suite numbers records with 16 bits and handles 0 to 65535";
  if (fields > static_cast<std::size_t>(kMaxFields))
    return path + ": " + std::to_string(fields) + " fields; the suite handles 1 to " +
           std::to_string(kMaxFields);
  return "";
}

}  // namespace q7::engine
