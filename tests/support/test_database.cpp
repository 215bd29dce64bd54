/*
 * Builds a table with its indexes through the record manager and describes the same table in a
 * module's hand-over block, so that module code can run on it with scripted keys. The constructor
 * works in a fixed order: table, block, indexes, rows, record count, console. Failing engine calls
 * become exceptions through check. Afterwards field and deleted read records through record buffer
 * 0, replacing what it held, while the screen queries look at the console made by the latest
 * typeKeys.
 */
#include "support/test_database.h"

#include "base/record_fields.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "expr/record_key.h"
#include "expr/tables.h"
#include "format/value_format.h"
#include "support/fake_console.h"
#include "support/test_module.h"

namespace q7::test {

// Longer text is cut at width: "ABCDE" in 3 gives "ABC". Width counts bytes and must not be
// negative.
std::string padded(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(width)));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

namespace {

// Dates, logicals and memos have a fixed width whatever the specification says; other types use
// the width given.
int widthOf(const engine::FieldSpec& f) {
  switch (f.type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': return 10;
    default: return f.width;
  }
}

// Numbers right-aligned, everything else left-aligned, in the field's width.
std::string fieldText(const engine::FieldSpec& f, std::string_view text) {
  // A number of width 6 given as "12.5" gets two blanks in front. One longer than its field goes
  // to padded and loses its last characters.
  const int width = widthOf(f);
  if (f.type != 'N' || static_cast<int>(text.size()) >= width) return padded(text, width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

// kStatusNote passes as success, like 0; for other codes the text comes from the manager that
// reported the failure.
void check(int status, const engine::RecordManager& rm, const char* what) {
  if (status != 0 && status != engine::kStatusNote)
    throw std::runtime_error(std::string(what) + ": " + rm.errorMessage());
}

}  // namespace

TestDatabase::TestDatabase(std::string databaseName, std::vector<engine::FieldSpec> fieldSpecs,
                           const std::vector<Row>& rows, const std::vector<Index>& indexes)
    : name(std::move(databaseName)), fields(std::move(fieldSpecs)) {
  // createDatabase is a free function that reports through message, so check, which asks the
  // record manager, does not fit here.
  std::string message;
  if (engine::createDatabase(hostPath(name + ".DBF"), fields, message) != 0)
    throw std::runtime_error(message);
  check(rm->openDatabase(hostPath(name + ".DBF")), *rm, "open database");

  HandoverBlock& b = m.block;
  m.programName = "Q7CALC";
  m.recordManager = rm.get();
  std::string error;
  m.drives.mapDrive('C', dir.path, error);
  // Drives are indexed by letter, so C is entry 2.
  m.drives.currentDirs['C' - 'A'] = "\\";
  b.databaseName = name;
  b.dataDrive = "C:";
  b.dataPath = "\\";
  b.programDrive = "C:";
  b.programPath = "\\";
  b.keyTable = suiteKeyTable();
  b.errorTexts = engine::defaultErrorTexts();
  setDefaultExpressionTables(b);
  setDefaultFormatTables(b);
  b.fieldCount = static_cast<int>(fields.size());
  int length = 0;
  // The block counts fields from 1, the vector from 0. Widths come from widthOf, so the block
  // agrees with the text fieldText makes: a C field of 10, a date and an N field of 6 add up to
  // 24, without the deletion mark.
  for (int k = 1; k <= b.fieldCount; ++k) {
    const engine::FieldSpec& f = fields[static_cast<std::size_t>(k - 1)];
    b.fieldNames[k] = f.name;
    b.fieldTypes[k] = static_cast<uint8_t>(f.type);
    b.fieldWidths[k] = widthOf(f);
    b.fieldDecimals[k] = f.decimals;
    length += widthOf(f);
  }
  b.recordLength = length;

  // Taken once the fields are in the block, since the key equations below are compiled against
  // these tables.
  const ExprTables tables = tablesFromHandover(b);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const Index& x = indexes[i];
    const std::string path = hostPath(x.name + ".NDX");
    check(rm->createIndex(path, x.expression, x.length, x.type), *rm, "create index");
    check(rm->openIndex(static_cast<int>(i), path), *rm, "open index");
    // The record manager numbers its index slots from 0 and the block from 1, so slot 0 is entry
    // 1.
    const int n = static_cast<int>(i) + 1;
    b.indexNames[n] = x.name;
    b.indexEquations[n] = compileEquation(x.expression, tables).code;
    b.indexKeyTypes[n] = static_cast<uint8_t>(x.type);
    b.indexKeyLengths[n] = x.length;
    // A date index gets flag 8 even when the caller left it out: flags 4 with type 'D' gives 12.
    // Flag 4 is also passed on to the record manager below.
    b.indexFlags[n] = x.flags | (x.type == 'D' ? 8 : 0);
    rm->setCaseSensitivity(static_cast<int>(i), (b.indexFlags[n] & 4) != 0 ? 1 : 0);
    // Raised before indexKeyBuilder is called, so the block already counts entry n when it is
    // handed over.
    b.indexCount = n;
    if (engine::KeyBuilder builder = indexKeyBuilder(m.block, n))
      check(rm->setKeyBuilder(static_cast<int>(i), std::move(builder)), *rm, "key builder");
  }

  // Rows are appended only after the indexes are open and their key builders are in place.
  for (const Row& row : rows) {
    // A reference to the manager's own buffer, which appendRecord then takes as the new record.
    // Values missing at the end of a row become blanks; surplus ones are ignored.
    std::string& buffer = rm->recordBuffer(0);
    buffer.clear();
    for (std::size_t k = 0; k < fields.size(); ++k)
      buffer += fieldText(fields[k], k < row.values.size() ? row.values[k] : "");
    uint32_t recno = 0;
    check(rm->appendRecord(0, recno), *rm, "append");
    if (row.deleted) check(rm->markDeleted(0, recno), *rm, "mark");
  }
  // The block's count has 16 bits, so a table here must stay within 65535 records.
  b.recordCount = static_cast<uint16_t>(rm->recordCount(0));
  // An empty script still creates a console, so m.console is set even if a test never types.
  typeKeys("");
}

std::string TestDatabase::hostPath(std::string_view file) const {
  return (dir.path / file).string();
}

namespace {

// The headless back end, keeping a copy of the screen each time a program waits for a key.
struct RecordingBackEnd : ConsoleBackEnd {
  std::unique_ptr<ConsoleBackEnd> inner;
  std::shared_ptr<std::vector<ScreenBuffer>> screens;
  void present(const ScreenBuffer& screen) override { inner->present(screen); }
  Key nextKey(bool wait) override { return inner->nextKey(wait); }
  void waitingForKey(const ScreenBuffer& screen) override {
    screens->push_back(screen);
    inner->waitingForKey(screen);
  }
  void sound(Tone tone) override { inner->sound(tone); }
  std::size_t keysUsed() const override { return inner->keysUsed(); }
  void shutdown(const ScreenBuffer& screen) override { inner->shutdown(screen); }
};

}  // namespace

// Assigning console destroys the old one, so m.console must be pointed at the new one at once. The
// kit state starts afresh too, with the palette's normal colour.
void TestDatabase::typeKeys(std::string_view script) {
  console = fakeConsole();
  fakeBackEnd(*console).type(script);
  m.console = console.get();
  m.kit = KitState{};
  m.kit.colour = m.block.palette.normal;
}

ExprContext TestDatabase::context() const {
  ExprContext c;
  c.tables = tablesFromHandover(m.block);
  return c;
}

// Returns a copy, because the next read overwrites the buffer the field is cut from.
std::string TestDatabase::field(uint32_t recno, int fieldNumber) {
  bool isDeleted = false;
  check(rm->readRecord(0, recno, isDeleted), *rm, "read");
  return std::string(fieldOf(rm->recordBuffer(0), m.block, fieldOffsetsOf(m.block), fieldNumber));
}

bool TestDatabase::deleted(uint32_t recno) {
  bool isDeleted = false;
  check(rm->readRecord(0, recno, isDeleted), *rm, "read");
  return isDeleted;
}

// Each number is stored low byte first: 300 becomes 2C 01 in hexadecimal. The count is written as
// given, not taken from entries, so the two may differ.
void TestDatabase::writeSearchList(uint16_t count, const std::vector<uint16_t>& entries) {
  std::ofstream out(hostPath(name + ".SLT"), std::ios::binary);
  auto put = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  put(count);
  for (uint16_t e : entries) put(e);
}

std::string TestDatabase::dumps() const { return fakeBackEnd(*console).dumps; }

// The reference belongs to the present console; copy what is needed before calling typeKeys again.
const std::vector<ScreenBuffer>& TestDatabase::waitedScreens() const {
  return fakeBackEnd(*console).screens;
}

std::string TestDatabase::screenRow(int row) const { return console->screen.rowText(row); }

std::string TestDatabase::screenText() const {
  std::string all;
  for (int r = 1; r <= 25; ++r) all += console->screen.rowText(r) + "\n";
  return all;
}

// Each number in deleted must lie between 1 and the number of names; 1 marks the first row.
std::vector<Row> namedRows(const std::vector<std::string>& names, const std::vector<int>& deleted) {
  std::vector<Row> rows;
  for (const std::string& n : names) rows.push_back({{n}, false});
  for (int d : deleted) rows[static_cast<std::size_t>(d - 1)].deleted = true;
  return rows;
}

}  // namespace q7::test
