// Small databases for the selection and calculation tests: a temporary directory mapped as
// drive C:, a .DBF made through the record manager, indexes on it, and a module whose
// hand-over block describes it as the main menu would, over a fake console typing a key
// script.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/record_manager.h"
#include "expr/equation.h"
#include "frame/module.h"
#include "platform/console.h"
#include "support/temp_dir.h"

namespace q7::test {

// One record: its field texts in field order (padded to their widths) and its mark.
struct Row {
  std::vector<std::string> values;
  bool deleted = false;
};

// Rows of a table of one field, one a name; the records numbered in deleted (from 1) marked.
std::vector<Row> namedRows(const std::vector<std::string>& names,
                           const std::vector<int>& deleted = {});

struct Index {
  std::string name;        // file name without extension
  std::string expression;  // key equation
  char type = 'C';         // 'C', 'N' or 'D'
  int length = 0;
  int flags = 0;  // indexFlags: 4 case-sensitive, 8 date key
};

struct TestDatabase {
  TempDir dir;
  std::string name;  // database name, e.g. "PARTS"
  std::vector<engine::FieldSpec> fields;
  std::unique_ptr<engine::RecordManager> rm = std::make_unique<engine::RecordManager>();
  std::unique_ptr<Console> console;
  Module m;

  // Creates NAME.DBF with the fields and indexes (opened in slots 0.. and listed in the
  // block, primary index 0) and appends the rows.
  TestDatabase(std::string name, std::vector<engine::FieldSpec> fields,
               const std::vector<Row>& rows, const std::vector<Index>& indexes = {});
  std::string hostPath(std::string_view file) const;
  // A fresh console typing script (replacing the one before).
  void typeKeys(std::string_view script);
  // The block's expression tables over the current database.
  ExprContext context() const;
  // The stored text of a field of a record (read through the record manager).
  std::string field(uint32_t recno, int fieldNumber);
  bool deleted(uint32_t recno);
  // Writes a search list file NAME.SLT with the count and entries given.
  void writeSearchList(uint16_t count, const std::vector<uint16_t>& entries);
  // The screen dumps kept so far by this console (each time a program waited for a key).
  std::string dumps() const;
  // The screens, colours included, each time a program waited for a key since typeKeys.
  const std::vector<ScreenBuffer>& waitedScreens() const;
  std::string screenRow(int row) const;
  std::string screenText() const;  // all 25 rows, one per line
};

// Blank-padded to width.
std::string padded(std::string_view text, int width);

}  // namespace q7::test
