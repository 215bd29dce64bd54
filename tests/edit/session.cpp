/*
 * Builds a database with q7db, runs key scripts on it through the q7 edit module, and reads back
 * what the run left on disk and on screen. A test calls create first, since index and rules both
 * work on the table it makes, then run. Each run replaces the result that the screen searches look
 * at.
 */
#include "session.h"

#include <stdexcept>

#include "engine/record_manager.h"
#include "expr/tables.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/rules_file.h"
#include "support/independent_reader.h"

namespace q7::test {

namespace {

std::string screenText(const Screen& screen) {
  std::string text;
  for (const std::string& row : screen) text += trimmed(row) + "\n";
  return text;
}

}  // namespace

void EditSession::create(const std::string& fields, const std::string& csv) {
  suite.write("rows.csv", csv);
  suite.q7db({"create", path(database + ".DBF"), fields, "--force", "--from", path("rows.csv")});
}

void EditSession::index(const std::string& equation, const std::string& name) {
  suite.q7db({"index", path(database + ".DBF"), equation, path(name + ".NDX")});
  indexes.push_back(name);
  // The whole reference file is rewritten on each call, from all names so far. Names sit in 8-byte
  // blank-padded slots from byte 16, so the second fills bytes 24 to 31; a sixth would get no
  // slot.
  std::string record(256, '\0');
  for (std::size_t i = 0; i < 5; ++i) {
    std::string listed = i < indexes.size() ? indexes[i] : "";
    listed.resize(8, ' ');
    record.replace(16 + 8 * i, 8, listed);
  }
  record[58] = 1;
  suite.write(database + ".DRF", record);
}

int EditSession::run(const std::string& keys) {
  last = suite.run("q7", {"--module", "edit", database + ".DBF"}, keys.c_str());
  return last.status;
}

void EditSession::rules(const std::function<void(HandoverBlock&)>& set) const {
  engine::RecordManager rm;
  if (rm.openDatabase(path(database + ".DBF"), engine::OpenFor::reading) != 0)
    throw std::runtime_error("cannot open");
  HandoverBlock b;
  b.fieldCount = static_cast<int>(rm.fields().size());
  for (int k = 1; k <= b.fieldCount; ++k) {
    // The block counts fields from 1, the record manager from 0.
    const engine::FieldInfo& f = rm.fields()[static_cast<std::size_t>(k - 1)];
    b.fieldNames[k] = f.name;
    b.fieldTypes[k] = static_cast<uint8_t>(f.type);
    b.fieldWidths[k] = f.width;
    b.fieldDecimals[k] = f.decimals;
  }
  rm.closeDatabase();
  // Tables and cleared rules come before the caller's changes, which may compile formulas against
  // this block and would otherwise be wiped.
  setDefaultExpressionTables(b);
  clearRules(b);
  set(b);
  suite.write(database + ".RUL", rulesFileText(b));
}

std::vector<std::string> EditSession::rows() const { return dbfreadRows(path(database + ".DBF")); }

bool EditSession::indexesCheck() const {
  for (const std::string& name : indexes)
    if (suite.run("q7db", {"check", path(name + ".NDX"), path(database + ".DBF")}, nullptr)
            .status != 0)
      return false;
  return true;
}

std::string EditSession::lastScreen() const {
  return last.screens.empty() ? std::string() : screenText(last.screens.back());
}

std::string EditSession::screenWith(const std::string& text) const {
  // Newest first, so a text shown several times gives its latest screen.
  for (auto s = last.screens.rbegin(); s != last.screens.rend(); ++s) {
    const std::string shown = screenText(*s);
    if (shown.find(text) != std::string::npos) return shown;
  }
  return "";
}

}  // namespace q7::test
