// The lock a session holds on its database, taken by q7db's writing verbs too, so that a
// table in use by q7 is neither recreated nor indexed under it.
#pragma once

#include <string>

namespace q7db {

struct TableLock {
  int fd = -1;
  TableLock() = default;
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  ~TableLock();
};

// Takes the lock on the table at path when it exists (a table that does not exist yet needs
// none), through a descriptor opened for writing when writable is set (so that the record
// manager can adopt it); false with error set when another program holds the lock or the
// file cannot be opened.
bool lockTable(const std::string& path, bool writable, TableLock& lock, std::string& error);

// Whether the descriptor is open on the file at path.
bool sameInode(int fd, const std::string& path);

}  // namespace q7db
