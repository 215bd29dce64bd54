#include "session.h"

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

std::vector<std::string> EditSession::rows() const { return dbfreadRows(path(database + ".DBF")); }

bool EditSession::indexesCheck() const {
  for (const std::string& name : indexes)
    if (suite.run("q7db", {"check", path(name + ".NDX"), path(database + ".DBF")}, nullptr).status != 0) return false;
  return true;
}

std::string EditSession::lastScreen() const {
  return last.screens.empty() ? std::string() : screenText(last.screens.back());
}

std::string EditSession::screenWith(const std::string& text) const {
  for (auto s = last.screens.rbegin(); s != last.screens.rend(); ++s) {
    const std::string shown = screenText(*s);
    if (shown.find(text) != std::string::npos) return shown;
  }
  return "";
}

}  // namespace q7::test
