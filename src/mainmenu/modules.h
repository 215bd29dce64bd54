// The modules the main menu starts: the menu entry, the --module name, the program and the
// start option it is given (the statistics are the calculation module with start option 1).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace q7::mainmenu {

struct ModuleEntry {
  std::string_view menuText;
  std::string_view name;
  std::string_view program;
  int startOption = 0;
};

std::span<const ModuleEntry> moduleEntries();
std::optional<ModuleEntry> moduleByName(std::string_view name);

}  // namespace q7::mainmenu
