// Create an Index: a new file name, the key from the index table or typed as an equation,
// the index created, made the primary index and filled from every record.
#pragma once

#include <string>

#include "indexes/equation_screen.h"
#include "indexes/index_state.h"

namespace q7 {

void createIndex(IndexState& state);

// Whether name (1 to 8 of A-Z, 0-9 and _) may name an index file.
bool validIndexName(std::string_view name);

// Makes the accepted index the next of the list under file name `name`, the primary index,
// and fills it.
void makeIndex(IndexState& state, const std::string& name, const AcceptedIndex& index);

}  // namespace q7
