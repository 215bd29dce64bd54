// A fresh directory under the system's temporary directory, removed with its contents.
#pragma once

#include <filesystem>
#include <string>

namespace q7::test {

struct TempDir {
  std::filesystem::path path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path / name; }
  // Writes a file under the directory (creating its parent directories).
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
};

}  // namespace q7::test
