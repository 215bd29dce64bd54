// What a session can take as its database, checked alike where q7 opens one and where
// q7db create makes one, so that no tool makes a table the programs then refuse: a name
// that is a DOS name of at most 8 characters (every file of the database is named after
// it), at most 65,535 records (the modules number records with 16 bits) and at most 148
// fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace q7::engine {

inline constexpr uint32_t kMaxSessionRecords = 65535;

// The database name of a table's file (its file name without the extension, in capitals),
// or empty with error set when it is no DOS name of 1 to 8 characters.
std::string sessionDatabaseName(const std::string& path, std::string& error);
// Empty when a table of that many records and fields can be a session's database, else the
// refusal, naming the table by path.
std::string sessionSizeProblem(const std::string& path, uint64_t records, std::size_t fields);

}  // namespace q7::engine
