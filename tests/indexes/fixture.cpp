/*
 * Builds a small PARTS database in process and lets index tests inspect the result from two sides.
 * The constructor creates the database first, then an IndexState over its module, so key scripts
 * and index routines act on the same hand-over block. Some checks ask the live record manager or
 * console, while others read the files on disk, which may lag behind open indexes until writeBack
 * runs.
 */
#include "fixture.h"

#include <filesystem>
#include <fstream>

#include "engine/record_manager.h"
#include "support/commands.h"

namespace q7::test {

const std::vector<engine::FieldSpec>& stockFields() {
  static const std::vector<engine::FieldSpec> fields = {
      {"NAME", 'C', 10, 0}, {"CITY", 'C', 12, 0}, {"PRICE", 'N', 8, 2},
      {"SINCE", 'D', 8, 0}, {"OK", 'L', 1, 0},    {"NOTES", 'M', 10, 0}};
  return fields;
}

const std::vector<Row>& stockRows() {
  // Leeds occurs twice, and Bath/bath and bolt/Bolt differ only in case, so duplicate and case
  // rules give different results. Each row has five values for six fields, leaving out NOTES.
  static const std::vector<Row> rows = {
      {{"bolt", "Leeds", "1.50", "19860704", "T"}},
      {{"nut", "york", "0.25", "19900101", "F"}},
      {{"washer", "Leeds", "0.10", "", "T"}},
      {{"gear", "Bath", "12.00", "19991231", "T"}, true},
      {{"axle", "bath", "2.00", "20000101", "F"}},
      {{"Bolt", "Derby", "0.75", "19860705", "T"}},
  };
  return rows;
}

IndexFixture::IndexFixture(const std::vector<Index>& indexes, const std::vector<Row>& rows)
    : db(std::make_unique<TestDatabase>("PARTS", stockFields(), rows, indexes)) {
  db->m.programName = "Q7INDEX";
  // Entries count from 1: with two indexes, entries 1 and 2 receive 1 and 2, and entry 0 is left
  // alone.
  for (int k = 1; k <= db->m.block.indexCount; ++k)
    db->m.block.keyBuffers[static_cast<std::size_t>(k)] = k;
  state = std::make_unique<IndexState>(db->m);
}

bool IndexFixture::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

ReferenceIndexes IndexFixture::reference(std::string* raw) const {
  std::ifstream in(file("PARTS.DRF"), std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (raw) *raw = bytes;
  return readReferenceRecord(settingsRecord(bytes));
}

void IndexFixture::writeBack() { db->rm->finishWrites(0); }

std::string IndexFixture::check(const std::string& name) {
  // q7db is a separate process that sees only the files, so pending index changes must be written
  // first.
  writeBack();
  int status = 0;
  const std::string out =
      commandOutput(programPath("q7db") + " check " + shellQuoted(file(name + ".NDX")) + " " +
                        shellQuoted(file("PARTS.DBF")) + " 2>&1",
                    &status);
  return status == 0 ? "" : out;
}

int IndexFixture::fileKeyLength(const std::string& name) const {
  std::ifstream in(file(name + ".NDX"), std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  // Low byte first: 22 and 0 give 22. The unsigned casts keep bytes above 127 from turning
  // negative; a file that can't be opened gives 0.
  return static_cast<unsigned char>(header[12]) | static_cast<unsigned char>(header[13]) << 8;
}

std::string IndexFixture::slotExpression(int index) const {
  return db->rm->indexExpression(index - 1);
}

int IndexFixture::beeps() const {
  int n = 0;
  for (Tone t : db->console->soundsMade) n += t == Tone::beep;
  return n;
}

}  // namespace q7::test
