// The index table: up to five levels of a field and a sort direction each, from which the
// index equation is built.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/handover.h"
#include "indexes/index_state.h"

namespace q7 {

inline constexpr int kIndexLevels = 5;

struct IndexLevel {
  std::string field;  // a field name in capitals, empty when the level is not filled
  bool descending = false;
};
using IndexTable = std::array<IndexLevel, kIndexLevels>;

// The equation of the filled levels in order, joined with "+": when more than one level is
// filled and not all are character fields, numbers become STR(name, width, decimals) and
// dates CDATE(name); a descending level is wrapped in INVERT(). Empty when no level is filled.
std::string tableEquation(const IndexTable& table, const HandoverBlock& block);

// Runs the table screen; the equation built on F10, nullopt after Esc.
std::optional<std::string> indexTableScreen(IndexState& state);

}  // namespace q7
