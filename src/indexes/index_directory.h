// The Index Directory: the index files of the database's directory, 15 names a page, the
// names of the index list marked; a name is chosen with the bar or typed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/module.h"

namespace q7 {

// The names (without extension) of the *.NDX files of the data directory, in name order,
// at most limit of them.
std::vector<std::string> indexFileNames(Module& m, std::size_t limit);

struct IndexDirectory {
  std::vector<std::string> names;
  int page = 0;  // from 0: the page shown again after a choice
};

// The name chosen, or nullopt after Esc or F10.
std::optional<std::string> chooseFromIndexDirectory(Module& m, IndexDirectory& directory);

}  // namespace q7
