// Whole sessions for the flow tests: a database made with q7db in a temporary directory, its
// index list in the reference file, `q7 --headless --module rules` typing a key script, and
// the files read back afterwards: the data file by an independent reader (Perl XBase), each
// index checked with q7db.
#pragma once

#include <string>
#include <vector>

#include "support/test_database.h"

namespace q7::test {

struct Session {
  TempDir dir;
  std::string database = "PARTS";
  std::vector<std::string> environment;  // NAME=VALUE more for the runs (Q7_FAULTS=...)

  std::string path(const std::string& file) const { return (dir.path / file).string(); }
  // q7db create with the field list and the CSV rows (header line first).
  void create(const std::string& fields, const std::string& csv);
  // q7db index, and the reference file listing the indexes made so far.
  void index(const std::string& equation, const std::string& name);
  void markDeleted(int recno);  // with Perl XBase
  // q7 with the module and the key script; the exit status.
  int run(const std::string& keys, const std::string& module = "rules");
  std::string screens() const;
  std::string dumpWith(const std::string& text) const;  // the last dump holding text
  // Each record as Perl XBase reads it: "deleted|field|field|...".
  std::vector<std::string> records() const;
  bool indexChecks(const std::string& name) const;
  // q7db with the arguments (the database's path where they say DBF); its output.
  std::string q7db(const std::string& arguments) const;
  std::string file(const std::string& name) const;
  void writeFile(const std::string& name, const std::string& bytes) const;

 private:
  std::vector<std::string> indexes_;
};

}  // namespace q7::test
