// Whole sessions of the built programs: a fresh directory with a configuration directory of
// its own, the programs started headless with a key script, their screens read back from
// the dump file.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace q7::test {

using Screen = std::vector<std::string>;  // 25 rows of 80 characters (UTF-8)

struct RunResult {
  int status = -1;              // exit status, 128 + signal when killed by one
  std::string errors;           // standard error
  std::vector<Screen> screens;  // one per dump
};

struct SuiteDir {
  TempDir temp;
  std::filesystem::path root = temp.path;  // removed at the end
  std::filesystem::path home;              // Q7_HOME of the runs
  std::string now = "19950614103000";      // Q7_NOW of the runs
  std::vector<std::string> environment;    // NAME=VALUE more for the runs (Q7_FAULTS=...)
  std::chrono::seconds limit{60};          // a run that has not ended by then is killed
  // The runs' TMPDIR (root/tmp), where sessions keep their hand-over files.
  SuiteDir();
  SuiteDir(const SuiteDir&) = delete;
  SuiteDir& operator=(const SuiteDir&) = delete;

  // Makes the sample database (demo/customers.*) as dir/NAME.DBF; returns its path.
  std::filesystem::path makeSample(const std::string& dir = ".",
                                   const std::string& name = "CUSTOMER") const;
  // Runs bin/program (or program, an absolute path) with the arguments, keys as its key
  // script and its screens dumped (--headless --keys --screens added unless keys is null),
  // standard input /dev/null, in directory cwd (default root). A run that has not ended
  // after a minute is killed.
  RunResult run(const std::string& program, std::vector<std::string> args, const char* keys = "",
                const std::filesystem::path& cwd = {},
                const std::vector<int>& inheritFds = {}) const;
  // Runs q7db with the arguments (no key script); throws with its messages when it fails.
  void q7db(const std::vector<std::string>& args) const;
  // Files under root (or absolute paths).
  std::string read(const std::filesystem::path& path) const;
  void write(const std::filesystem::path& path, const std::string& bytes) const;
};

// The screens of a dump file.
std::vector<Screen> parseDumps(const std::string& dumps);
// A row with its trailing blanks removed.
std::string trimmed(const std::string& row);

}  // namespace q7::test
