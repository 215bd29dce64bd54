// A fresh directory under the system's temporary directory, removed with its contents, and
// whole-file reading and writing for the tests.
#pragma once

#include <filesystem>
#include <string>

namespace q7::test {

struct TempDir {
  std::filesystem::path path;  // canonical
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path / name; }
  // Writes a file under the directory (creating its parent directories).
  void write(const std::string& name, const std::string& content) const;
  // The file's bytes; empty when it cannot be read.
  std::string read(const std::string& name) const;
};

// Writes a host file (creating its parent directories).
void writeFile(const std::filesystem::path& file, const std::string& content);
// A host file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

}  // namespace q7::test
