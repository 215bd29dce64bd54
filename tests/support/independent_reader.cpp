/*
 * Starts outside xBase tools through the shell and compares table rows, so that a test can judge a
 * table by something other than the engine that wrote it. A tool that ends with a nonzero status
 * becomes an exception naming the table. The comparison touches no file and returns its findings
 * as text.
 */
#include "support/independent_reader.h"

#include <sstream>
#include <stdexcept>

#include "support/commands.h"

namespace q7::test {

std::vector<std::string> dbfreadRows(const std::string& dbf) {
  int status = 0;
  const std::string out = commandOutput(
      "/usr/bin/python3 " +
          shellQuoted(std::string(Q7_SOURCE_DIR) + "/tests/engine/oracle/dump_dbf.py") + " " +
          shellQuoted(dbf),
      &status);
  if (status != 0) throw std::runtime_error("dbfread cannot read " + dbf);
  std::vector<std::string> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// Single quotes keep $t and $_ for Perl. shift takes the path off @ARGV, leaving the record
// numbers, and $_-1 turns record 1 into XBase's record 0.
void markWithPerlXBase(const std::string& dbf, const std::vector<int>& recnos) {
  std::string command =
      "perl -MXBase -e '$t=XBase->new(shift) or die; $t->delete_record($_-1) or die for @ARGV; "
      "$t->close' " +
      shellQuoted(dbf);
  for (int recno : recnos) command += " " + std::to_string(recno);
  int status = 0;
  commandOutput(command, &status);
  if (status != 0) throw std::runtime_error("perl delete_record failed on " + dbf);
}

std::string neitherOldNorNew(const std::vector<std::string>& after,
                             const std::vector<std::string>& old,
                             const std::vector<std::string>& updated) {
  std::string wrong;
  if (after.size() != old.size())
    wrong += std::to_string(after.size()) + " records, not " + std::to_string(old.size()) + "\n";
  // Rows beyond the shortest list are not compared.
  for (std::size_t i = 0; i < after.size() && i < old.size() && i < updated.size(); ++i)
    if (after[i] != old[i] && after[i] != updated[i])
      wrong += after[i] + " | " + old[i] + " | " + updated[i] + "\n";
  return wrong;
}

}  // namespace q7::test
