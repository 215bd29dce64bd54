/*
 * Drives q7db, q7 and Perl as separate programs over files in the suite's directory, all named
 * after one database. The table has to exist before it can be indexed, marked or run on. A run
 * replaces the stored result that the screen searches read, while records and index checks go back
 * to the files on disk.
 */
#include "flow.h"

#include <sstream>
#include <stdexcept>

#include "support/commands.h"

namespace q7::test {

void Flow::create(const std::string& fields, const std::string& csv) {
  suite.write("rows.csv", csv);
  suite.q7db({"create", path(database + ".DBF"), fields, "--force", "--from", path("rows.csv")});
}

void Flow::index(const std::string& equation, const std::string& name) {
  suite.q7db({"index", path(database + ".DBF"), equation, path(name + ".NDX")});
}

void Flow::listIndexes(const std::vector<std::string>& names) {
  // Five 8-byte name slots fill bytes 16 to 55, so the second name starts at 24. Unused slots hold
  // spaces, longer names are cut, and names past the fifth are dropped.
  std::string record(256, '\0');
  for (std::size_t i = 0; i < 5; ++i) {
    std::string name = i < names.size() ? names[i] : "";
    name.resize(8, ' ');
    record.replace(16 + 8 * i, 8, name);
  }
  record[58] = 1;  // default mode All
  suite.write(database + ".DRF", record);
}

void Flow::markDeleted(int recno) {
  int status = 0;
  commandOutput(
      "perl -MXBase -e '$t=XBase->new(shift) or die; $t->delete_record(shift) or die; $t->close' " +
          shellQuoted(path(database + ".DBF")) + " " + std::to_string(recno - 1),
      &status);
  if (status != 0) throw std::runtime_error("perl delete_record failed");
}

int Flow::run(const std::string& module, const std::string& keys) {
  last = suite.run("q7", {"--module", module, database + ".DBF"}, keys.c_str());
  return last.status;
}

std::string Flow::dumpWith(const std::string& text) const {
  std::string found;
  for (const Screen& screen : last.screens) {
    std::string dump;
    for (const std::string& row : screen) dump += row + "\n";
    // No break here: a later match replaces an earlier one.
    if (dump.find(text) != std::string::npos) found = dump;
  }
  return found;
}

std::string Flow::screens() const {
  std::string all;
  for (const Screen& screen : last.screens) {
    for (const std::string& row : screen) all += row + "\n";
    all += std::string(80, '-') + "\n";
  }
  return all;
}

std::vector<std::string> Flow::records() const {
  // last_record is the highest index, so the range includes it; undefined fields print as empty
  // text.
  const std::string out = commandOutput(
      "perl -MXBase -e '$t=XBase->new(shift) or die; for $i (0..$t->last_record) "
      "{ @r=$t->get_record($i); print join(\"|\", map { defined $_ ? $_ : \"\" } @r), \"\\n\" }' " +
      shellQuoted(path(database + ".DBF")));
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Flow::indexChecks(const std::string& name) const {
  return suite.run("q7db", {"check", path(name + ".NDX"), path(database + ".DBF")}, nullptr)
             .status == 0;
}

}  // namespace q7::test
