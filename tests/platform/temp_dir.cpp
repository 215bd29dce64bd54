/*
 * Gives a test its own directory and text helpers for the files in it, and clears everything away
 * on destruction.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace q7::test {

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "q7test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = std::filesystem::canonical(pattern);
}

TempDir::~TempDir() {
  // Errors go to ec because a throwing destructor would end the test program.
  std::error_code ec;
  // Read-only directories left by a test are made writable again so they can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped: changing permissions through one would alter its target, perhaps outside
    // the directory.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::filesystem::create_directories((path / name).parent_path());
  std::ofstream out(path / name, std::ios::binary);
  out << content;
}

// A file that cannot be opened reads as an empty string, so callers can poll until one appears.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace q7::test
