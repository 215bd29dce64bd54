// The index manager's routines run in-process on a small database: its hand-over block,
// record manager and a fake console typing key scripts; the files checked afterwards with
// q7db and read back from the reference file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/config_records.h"
#include "indexes/index_state.h"
#include "support/test_database.h"

namespace q7::test {

// NAME C 10, CITY C 12, PRICE N 8 2, SINCE D, OK L, NOTES M; six parts, the fourth marked
// for deletion.
const std::vector<engine::FieldSpec>& stockFields();
const std::vector<Row>& stockRows();

struct IndexFixture {
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<IndexState> state;

  explicit IndexFixture(const std::vector<Index>& indexes,
                        const std::vector<Row>& rows = stockRows());
  Module& m() { return db->m; }
  HandoverBlock& block() { return db->m.block; }
  void keys(const std::string& script) { db->typeKeys(script); }
  std::string file(const std::string& name) const { return db->hostPath(name); }
  bool exists(const std::string& name) const;
  // The reference file PARTS.DRF as the modules read it; its bytes in raw.
  ReferenceIndexes reference(std::string* raw = nullptr) const;
  // Writes the open indexes back (so the files hold what the slots hold).
  void writeBack();
  // q7db check of NAME.NDX against the database: "" when it passes, else its output.
  std::string check(const std::string& name);
  // The key length in the header of NAME.NDX.
  int fileKeyLength(const std::string& name) const;
  // The key expression of the index in slot index - 1, as the record manager holds it.
  std::string slotExpression(int index) const;
  int beeps() const;
};

}  // namespace q7::test
