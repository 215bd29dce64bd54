// Whole sessions for the flow tests: a database made with q7db in a temporary directory,
// its index list in the reference file, `q7 --headless --module calc|stats` typing a key
// script, and the files read back afterwards by an independent reader (Perl XBase).
#pragma once

#include <string>
#include <vector>

#include "support/session.h"

namespace q7::test {

struct Flow {
  SuiteDir suite;
  std::string database = "PARTS";
  RunResult last;  // of the last run

  Flow() { suite.now = "20240615120000"; }
  std::string path(const std::string& file) const { return (suite.root / file).string(); }
  // q7db create with the field list and the CSV rows (header line first), over the table
  // when there is one.
  void create(const std::string& fields, const std::string& csv);
  // q7db index.
  void index(const std::string& equation, const std::string& name);
  // The reference file listing these indexes (primary index 0, default mode 1).
  void listIndexes(const std::vector<std::string>& names);
  // Marks record n (from 1) for deletion with Perl XBase.
  void markDeleted(int recno);
  // Runs q7 with the module and key script; returns the exit status.
  int run(const std::string& module, const std::string& keys);
  // The last screen of the last run that contains text, its rows one per line (empty when
  // none does).
  std::string dumpWith(const std::string& text) const;
  // Every screen of the last run, each as its rows one per line followed by a line of 80 "-".
  std::string screens() const;
  // Each record as Perl XBase reads it: "deleted|field|field|...", one per record.
  std::vector<std::string> records() const;
  // q7db check of an index against the database: true when it passes.
  bool indexChecks(const std::string& name) const;
};

}  // namespace q7::test
