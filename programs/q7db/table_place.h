// Putting a table built under a name of its own into its target's place, together with its
// memo file, so that the target's name never pairs a table with another table's memo file.
#pragma once

#include <string>

namespace q7db {

// Whether a table or a memo file is at the target's name: the table's name, or its memo
// file's name when only that is there, else empty.
std::string fileAtTable(const std::string& table);

// The name of the old table (or memo file) a moveTableIntoPlace stopped half way left aside,
// else empty.
std::string tableMovedAside(const std::string& table);

// Moves the table at built (and its memo file, when it has one) to table. A table and memo
// file already there are first moved aside under names of their own (".q7old-" and the
// name), then removed once the new ones are in place: a program stopped half way leaves
// the old pair whole, in place or aside, and the memo file of an old table is never left
// beside the new one. false with error set, the old files back in place, when a move fails.
bool moveTableIntoPlace(const std::string& built, bool builtHasMemo, const std::string& table,
                        std::string& error);

}  // namespace q7db
