// Whole-program runs of the suite for the main menu's tests: a fresh directory with the
// sample database and a configuration directory of its own, the programs started headless,
// their screens read back from the dump file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace q7::test {

using Screen = std::vector<std::string>;  // 25 rows of 80 characters (UTF-8)

struct RunResult {
  int status = -1;
  std::string errors;           // standard error
  std::vector<Screen> screens;  // one per dump
};

struct SuiteDir {
  std::filesystem::path root;  // removed at the end
  std::filesystem::path home;  // Q7_HOME of the runs
  // The runs' TMPDIR (root/tmp), where sessions keep their hand-over files.
  explicit SuiteDir(const std::string& name);
  ~SuiteDir();
  SuiteDir(const SuiteDir&) = delete;
  SuiteDir& operator=(const SuiteDir&) = delete;

  // Makes the sample database (demo/customers.*) as dir/NAME.DBF; returns its path.
  std::filesystem::path makeSample(const std::string& dir = ".",
                                   const std::string& name = "CUSTOMER") const;
  // Runs bin/program (or program, an absolute path) with the arguments, keys as its key script (--keys added unless
  // keys is null), its screens dumped; in directory cwd (default root).
  RunResult run(const std::string& program, std::vector<std::string> args,
                const char* keys = "", const std::filesystem::path& cwd = {},
                const std::vector<int>& inheritFds = {}) const;
  std::string read(const std::filesystem::path& path) const;
  void write(const std::filesystem::path& path, const std::string& bytes) const;
};

// The screens of a dump file.
std::vector<Screen> parseDumps(const std::string& dumps);
// A row with its trailing blanks removed.
std::string trimmed(const std::string& row);

}  // namespace q7::test
