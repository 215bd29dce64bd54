#include "calc/flow.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace q7::test {

namespace {

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

void write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string commandOutput(const std::string& command, int* status) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = pclose(pipe);
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

void Flow::create(const std::string& fields, const std::string& csv) {
  write(path("rows.csv"), csv);
  int status = 0;
  const std::string out = commandOutput(bin("q7db") + " create " + quoted(path(database + ".DBF")) + " " +
                                        quoted(fields) + " --from " + quoted(path("rows.csv")) + " 2>&1", &status);
  if (status != 0) throw std::runtime_error("q7db create: " + out);
}

void Flow::index(const std::string& equation, const std::string& name) {
  int status = 0;
  const std::string out = commandOutput(bin("q7db") + " index " + quoted(path(database + ".DBF")) + " " +
                                        quoted(equation) + " " + quoted(path(name + ".NDX")) + " 2>&1", &status);
  if (status != 0) throw std::runtime_error("q7db index: " + out);
}

void Flow::listIndexes(const std::vector<std::string>& names) {
  std::string record(256, '\0');
  for (std::size_t i = 0; i < 5; ++i) {
    std::string name = i < names.size() ? names[i] : "";
    name.resize(8, ' ');
    record.replace(16 + 8 * i, 8, name);
  }
  record[58] = 1;  // default mode All
  write(path(database + ".DRF"), record);
}

void Flow::markDeleted(int recno) {
  int status = 0;
  commandOutput("perl -MXBase -e '$t=XBase->new(shift) or die; $t->delete_record(shift) or die; $t->close' " +
                    quoted(path(database + ".DBF")) + " " + std::to_string(recno - 1),
                &status);
  if (status != 0) throw std::runtime_error("perl delete_record failed");
}

int Flow::run(const std::string& module, const std::string& keys) {
  write(path("keys.txt"), keys);
  std::remove(path("screens.txt").c_str());
  int status = 0;
  commandOutput("cd " + quoted(dir.path.string()) + " && HOME=" + quoted(dir.path.string()) +
                    " Q7_NOW=20240615120000 timeout 20 " + bin("q7") + " --headless --keys keys.txt" +
                    " --screens screens.txt --module " + module + " " + database + ".DBF 2>&1",
                &status);
  return status;
}

std::string Flow::screens() const { return read(path("screens.txt")); }

std::string Flow::dumpWith(const std::string& text) const {
  const std::string all = screens();
  const std::string rule(80, '-');
  std::string found;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find(rule + "\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string dump = all.substr(start, end - start);
    if (dump.find(text) != std::string::npos) found = dump;
    start = end + rule.size() + 1;
  }
  return found;
}

std::vector<std::string> Flow::records() const {
  const std::string out = commandOutput(
      "perl -MXBase -e '$t=XBase->new(shift) or die; for $i (0..$t->last_record) "
      "{ @r=$t->get_record($i); print join(\"|\", map { defined $_ ? $_ : \"\" } @r), \"\\n\" }' " +
      quoted(path(database + ".DBF")));
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Flow::indexChecks(const std::string& name) const {
  int status = 0;
  commandOutput(bin("q7db") + " check " + quoted(path(name + ".NDX")) + " " +
                    quoted(path(database + ".DBF")) + " 2>&1",
                &status);
  return status == 0;
}

}  // namespace q7::test
