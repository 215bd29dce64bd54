// Data files read and marked by independent xBase tools, for tests that check what a session
// left in a file: python3-dbfread reads the records, Perl XBase marks them beforehand.
#pragma once

#include <string>
#include <vector>

namespace q7::test {

// Every record as python3-dbfread reads it, one line each: "n|*|values" for a record marked
// for deletion, "n| |values" for one that is not.
std::vector<std::string> dbfreadRows(const std::string& dbf);
// Marks the records (numbered from 1) for deletion, in one run of Perl XBase.
void markWithPerlXBase(const std::string& dbf, const std::vector<int>& recnos);
// The rows of after that are neither the old row nor the new row at their place, one a line
// ("after | old | new"), and a line for a different record count; empty when every record is
// its old or its new self.
std::string neitherOldNorNew(const std::vector<std::string>& after,
                             const std::vector<std::string>& old,
                             const std::vector<std::string>& updated);

// A run over PARTS.DBF killed right after one of its first writes of the table, or left with
// Exit (the keys) after one of them failed on a full disk.
struct WriteFault {
  const char* faults;  // Q7_FAULTS
  const char* keys;    // after the run has started
  int status;          // of the session
  bool written;        // some records of the run reached the file
};
inline constexpr WriteFault kRunWriteFaults[] = {
    {"write:1:KILL@PARTS.DBF", "", 128 + 9, true},
    {"write:2:KILL@PARTS.DBF", "", 128 + 9, true},
    {"write:3:KILL@PARTS.DBF", "", 128 + 9, true},
    {"write:1:ENOSPC@PARTS.DBF", "E{Esc}", 0, false},
    {"write:2:ENOSPC@PARTS.DBF", "E{Esc}", 0, true},
    {"write:3:ENOSPC@PARTS.DBF", "E{Esc}", 0, true},
};

}  // namespace q7::test
