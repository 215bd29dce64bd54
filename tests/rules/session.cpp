/*
 * Drives the real programs through the shell, with the files of a session in one temporary
 * directory. The database is made first, since indexing, marking, running and reading back work on
 * its file. Steps that prepare a test throw when their command fails, whereas a run of q7 hands
 * its exit status to the test, which may expect a failure. Keys and screens pass through files
 * that each run replaces, so screens and dumps tell of the latest run.
 */
#include "rules/session.h"

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace q7::test {

namespace {

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reads to the end before pclose, so that a command with much output is not cut off. A status of
// -1 means the shell itself did not exit normally; a program killed beneath it is normally
// reported by the shell as 128 plus the signal, 137 for KILL.
std::string output(const std::string& command, int& status) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

void mustRun(const std::string& command) {
  int status = 0;
  const std::string out = output(command + " 2>&1", status);
  if (status != 0) throw std::runtime_error(command + ": " + out);
}

}  // namespace

void Session::create(const std::string& fields, const std::string& csv) {
  writeFile("rows.csv", csv);
  mustRun(bin("q7db") + " create " + quoted(path(database + ".DBF")) + " " + quoted(fields) +
          " --from " + quoted(path("rows.csv")));
}

void Session::index(const std::string& equation, const std::string& name) {
  mustRun(bin("q7db") + " index " + quoted(path(database + ".DBF")) + " " + quoted(equation) + " " +
          quoted(path(name + ".NDX")));
  indexes_.push_back(name);
  // Built anew from the names so far, as writeFile replaces the file. Five slots of 8 bytes start
  // at 16, the third at 32; a sixth index is not listed.
  std::string record(256, '\0');
  for (std::size_t i = 0; i < 5; ++i) {
    std::string listed = i < indexes_.size() ? indexes_[i] : "";
    // Exactly 8 bytes, padded or cut: another length would shift what follows in the record.
    listed.resize(8, ' ');
    record.replace(16 + 8 * i, 8, listed);
  }
  record[58] = 1;  // default mode All
  writeFile(database + ".DRF", record);
}

void Session::markDeleted(int recno) {
  // XBase counts records from 0, so record 1 is passed as 0.
  mustRun(
      "perl -MXBase -e '$t=XBase->new(shift) or die; $t->delete_record(shift) or die; $t->close' " +
      quoted(path(database + ".DBF")) + " " + std::to_string(recno - 1));
}

int Session::run(const std::string& keys, const std::string& module) {
  writeFile("keys.txt", keys);
  // Otherwise a run that ends before writing its screens would leave those of the run before to be
  // read.
  std::remove(path("screens.txt").c_str());
  std::string settings;
  // Each setting is quoted whole, which the shell would not take as an assignment; env does, and
  // passes it on to q7.
  for (const std::string& setting : environment) settings += " " + quoted(setting);
  int status = 0;
  output("cd " + quoted(dir.path.string()) + " && HOME=" + quoted(dir.path.string()) +
             " Q7_NOW=20240615120000 env" + settings + " timeout 20 " + bin("q7") +
             " --headless --keys keys.txt" + " --screens screens.txt --module " + module + " " +
             database + ".DBF 2>&1",
         status);
  return status;
}

std::string Session::screens() const { return file("screens.txt"); }

std::string Session::dumpWith(const std::string& text) const {
  const std::string all = screens();
  const std::string rule(80, '-');
  std::string found;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find(rule + "\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string dump = all.substr(start, end - start);
    if (dump.find(text) != std::string::npos) found = dump;
    // Steps over the rule and its line feed; after a last dump without a rule this lies beyond the
    // end and stops the loop.
    start = end + rule.size() + 1;
  }
  return found;
}

std::vector<std::string> Session::records() const {
  // Line breaks inside a value (memo texts) are shown as "\n", so that a record is one line.
  writeFile("records.pl",
            "use XBase;\n"
            "my $t = XBase->new($ARGV[0]) or die XBase->errstr;\n"
            "for my $i (0 .. $t->last_record) {\n"
            "  my @r = map { my $v = defined $_ ? $_ : ''; $v =~ s/\\r?\\n/\\\\n/g; $v } "
            "$t->get_record($i);\n"
            "  print join('|', @r), \"\\n\";\n"
            "}\n");
  int status = 0;
  // Error output is not merged in here, as a warning from Perl would be taken for a record.
  const std::string out =
      output("perl " + quoted(path("records.pl")) + " " + quoted(path(database + ".DBF")), status);
  if (status != 0) throw std::runtime_error("perl get_record failed: " + out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Session::indexChecks(const std::string& name) const {
  int status = 0;
  output(bin("q7db") + " check " + quoted(path(name + ".NDX")) + " " +
             quoted(path(database + ".DBF")) + " 2>&1",
         status);
  return status == 0;
}

// The arguments reach the shell as they are, so the caller quotes them; a failure shows in the
// returned text alone.
std::string Session::q7db(const std::string& arguments) const {
  int status = 0;
  return output(bin("q7db") + " " + arguments + " 2>&1", status);
}

// A file that does not exist reads as an empty string.
std::string Session::file(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Session::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

}  // namespace q7::test
