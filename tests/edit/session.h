// Whole sessions of the record editing module: a database made with q7db, its indexes
// listed in the reference file, `q7 --headless --module edit` typing a key script, and the
// files read back by python3-dbfread and checked with q7db check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/handover.h"

#include "support/session.h"

namespace q7::test {

struct EditSession {
  SuiteDir suite;
  std::string database = "PARTS";
  std::vector<std::string> indexes;  // listed in the reference file
  RunResult last;

  std::string path(const std::string& file) const { return (suite.root / file).string(); }
  // q7db create with the field list and the CSV rows (header line first).
  void create(const std::string& fields, const std::string& csv);
  // q7db index, and the index listed.
  void index(const std::string& equation, const std::string& name);
  // Writes the rules file beside the database: the rules that set gives the fields of the
  // table (a block as the main menu fills it, every rule cleared).
  void rules(const std::function<void(HandoverBlock&)>& set) const;
  int run(const std::string& keys);
  // "n|*|values" lines as dbfread reads them.
  std::vector<std::string> rows() const;
  // q7db check of every listed index.
  bool indexesCheck() const;
  // The last screen of the last run, its rows one a line, trailing blanks removed.
  std::string lastScreen() const;
  // The last screen of the last run whose text holds text (empty when none does).
  std::string screenWith(const std::string& text) const;
};

}  // namespace q7::test
