// What a storage routine reports when it fails: the detail code (record_manager.h lists
// them; the hundreds give the error class) and one line saying what and where.
#pragma once

#include <string>

namespace q7::engine {

struct Problem {
  int detail = 0;  // 0: no problem
  std::string what;
  explicit operator bool() const { return detail != 0; }
};

inline Problem problem(int detail, std::string what) { return Problem{detail, std::move(what)}; }

// The detail code for an errno value of a failed read, write or open.
int detailForErrno(int err, bool writing);
// The problem of a file that could not be opened (host::open's errno): "NAME.NDX: file not
// found", "NAME.NDX: write-protected" (writing), "NAME.NDX: not a regular file", ...
Problem openProblem(int err, const std::string& path, bool writing);
// "NAME.DBF" from a host path, for messages.
std::string baseName(const std::string& path);
// A message that begins with the name of the file at givenPath ("CUSTOMER.DBF: ..."), for a
// command line's refusal: it begins with the path as the user gave it instead.
std::string namedAsGiven(const std::string& message, const std::string& givenPath);

}  // namespace q7::engine
