/*
 * Keeps the fixed table of startable modules in menu order and finds entries by exact,
 * case-sensitive name; spans and string views handed out refer to static storage, so they stay
 * valid for the whole run.
 */
#include "mainmenu/modules.h"

#include <array>

namespace q7::mainmenu {

namespace {

constexpr std::array<ModuleEntry, 7> kModules = {{
    {"Form Letters", "letters", "q7lettrp", 0},
    {"Field Rules", "rules", "q7rules", 0},
    {"Indexes", "index", "q7index", 0},
    {"Field Calculations", "calc", "q7calc", 0},
    {"Statistics", "stats", "q7calc", 1},
    {"Input Forms", "forms", "q7formp", 0},
    {"Edit Records", "edit", "q7edit", 0},
}};

}  // namespace

std::span<const ModuleEntry> moduleEntries() { return kModules; }

std::optional<ModuleEntry> moduleByName(std::string_view name) {
  for (const ModuleEntry& entry : kModules) {
    if (entry.name == name) return entry;
  }
  return std::nullopt;
}

}  // namespace q7::mainmenu
