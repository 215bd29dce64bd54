// Small helpers over host files for the platform's own files (key scripts, configuration).
#pragma once

#include <string>
#include <string_view>

namespace q7 {

// Reads a whole regular file; false with errno-style err set on failure (EISDIR for a
// directory).
bool readHostFile(const std::string& path, std::string& content, int& err);
// Writes all of data, retrying after interruptions; false with errno set on failure.
bool writeAllBytes(int fd, std::string_view data);

}  // namespace q7
