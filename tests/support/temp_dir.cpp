/*
 * Makes a uniquely named directory for a test, removes it even when the test has taken away
 * permissions, and reads and writes whole files.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace q7::test {

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "q7test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  path = std::filesystem::canonical(pattern);
}

TempDir::~TempDir() {
  // Errors go to ec because a destructor must not throw.
  std::error_code ec;
  // Read-only directories left by a test are made writable again so they can be removed.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // is_directory follows symbolic links, so links are left out; otherwise the permissions of a
    // target outside the tree would change. The change comes before the iterator steps into the
    // directory.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  writeFile(path / name, content);
}

std::string TempDir::read(const std::string& name) const { return readFile(path / name); }

void writeFile(const std::filesystem::path& file, const std::string& content) {
  // A bare file name has no parent, and there is nothing to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace q7::test
