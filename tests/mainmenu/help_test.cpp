// The help, version and bad-option exits of q7 and q7db, and the README's command line
// agreeing with the help text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace q7 {
namespace {

struct ProgramRun {
  std::string out, err;
  int status = -1;
};

ProgramRun run(const std::string& args) {
  const std::string errFile = ::testing::TempDir() + "q7-help-err.txt";
  const std::string command = std::string(Q7_BIN_DIR) + "/" + args + " 2>" + errFile;
  ProgramRun r;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  r.err = err.str();
  return r;
}

TEST(Help, HelpAndVersionGoToStandardOutputAndBadOptionsToStandardError) {
  for (const char* program : {"q7", "q7db"}) {
    SCOPED_TRACE(program);
    const std::string name = program;
    for (const char* flag : {" --help", " -h"}) {
      const ProgramRun help = run(name + flag);
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.out.rfind("usage:", 0), 0u) << help.out;
      EXPECT_EQ(help.err, "");
    }
    const ProgramRun version = run(name + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, name + " " + Q7_VERSION + "\n");
    const ProgramRun bad = run(name + " --frobnicate");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, name + ": unknown option --frobnicate\nTry '" + name +
                           " --help' for more information.\n");
  }
}

// Every line of the README's command line block for q7 is in q7's help, and every q7db verb
// the README names is in q7db's.
TEST(Help, TheReadmeSaysWhatTheHelpSays) {
  std::ifstream in(std::string(Q7_SOURCE_DIR) + "/README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string text = readme.str();
  const std::string q7Help = run("q7 --help").out;
  const std::size_t block = text.find("```\nq7 [--headless]");
  ASSERT_NE(block, std::string::npos);
  const std::string line = text.substr(block + 4, text.find('\n', block + 4) - block - 4);
  EXPECT_NE(q7Help.find("usage: " + line + "\n"), std::string::npos) << line;
  for (const char* option : {"--headless", "--keys FILE", "--screens FILE", "--module NAME",
                             "--drive X=DIR", "--help", "--version"}) {
    EXPECT_NE(q7Help.find(option), std::string::npos) << option;
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  std::string flowing = text;  // the README's lines joined, as a verb may break across them
  for (char& c : flowing) c = c == '\n' ? ' ' : c;
  const std::string q7dbHelp = run("q7db --help").out;
  std::size_t at = 0;
  while ((at = q7dbHelp.find("  q7db ", at)) != std::string::npos) {
    at += 7;
    const std::string verb = q7dbHelp.substr(at, q7dbHelp.find('\n', at) - at);
    if (verb.rfind("--help", 0) == 0) continue;
    EXPECT_NE(flowing.find("`" + verb + "`"), std::string::npos) << verb;
  }
}

}  // namespace
}  // namespace q7
