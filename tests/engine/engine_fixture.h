// Helpers of the engine tests: a scratch directory, small databases built through the
// engine, running the oracle tools, and reading files back as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/record_manager.h"
#include "support/commands.h"
#include "support/temp_dir.h"

namespace q7::engine::test {

class EngineTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  q7::test::TempDir dir_;
};

// One record of a test database, field values as stored texts (memo: the memo's text).
using Row = std::vector<std::string>;

// Creates a database with these fields and rows through the engine; rows whose first
// value starts with "*" are marked deleted afterwards (the "*" is dropped).
void makeDatabase(const std::string& file, const std::vector<FieldSpec>& fields,
                  const std::vector<Row>& rows);

// Runs a shell command, returns its standard output; status gets the exit status.
inline std::string run(const std::string& command, int* status = nullptr) {
  return q7::test::commandOutput(command, status);
}
bool haveTool(const std::string& probe);
std::string oracle(const std::string& name);  // path of tests/engine/oracle/<name>

std::string readBytes(const std::string& file);
void writeBytes(const std::string& file, const std::string& bytes);

// The engine's reading of every record: "n|deleted|values" as the oracle scripts print it.
std::vector<std::string> engineRows(const std::string& file);
std::vector<std::string> lines(const std::string& text);

// Walks an open index from the top: "recno|key" per entry (numeric keys with %.17g).
std::vector<std::string> walkIndex(RecordManager& rm, int slot);

}  // namespace q7::engine::test
