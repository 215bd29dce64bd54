// q7db: a small command-line tool over dBASE III files and equations, for users, tests and
// benchmarks. Output is plain text, one fact per line.
#include <cstdio>
#include <string>

#include "platform/host_file.h"
#include "platform/escaped_text.h"
#include "verbs.h"

namespace q7db {

int badArgument(const std::string& message) {
  std::fprintf(stderr, "q7db: %s\n", q7::escapeControls(message).c_str());
  return 2;
}

namespace {

struct Verb {
  const char* name;
  int (*run)(const Args&);
  const char* usage;
};

constexpr Verb kVerbs[] = {
    {"dump", runDump, "dump FILE.DBF | FILE.SLT"},
    {"keys", runKeys, "keys FILE.NDX"},
    {"check", runCheck, "check FILE.NDX FILE.DBF"},
    {"create", runCreate, "create FILE.DBF FIELDSPEC [--force] [--from CSV [--no-header] [--raw]]"},
    {"export", runExport, "export FILE.DBF [--deleted] [--raw] [CSV]"},
    {"index", runIndex, "index FILE.DBF EQUATION FILE.NDX"},
    {"search", runSearch, "search FILE.DBF CONDITION [--index FILE.NDX] [--deleted|--all]"},
    {"compile", runCompile, "compile EQUATION [--dbf FILE.DBF]"},
    {"eval", runEval, "eval EQUATION [--dbf FILE.DBF [--rec N]]"},
};

void printUsage(std::FILE* out) {
  std::fprintf(out, "usage:\n");
  for (const Verb& v : kVerbs) std::fprintf(out, "  q7db %s\n", v.usage);
  std::fprintf(out, "  q7db --help | --version\n");
}

int help() {
  printUsage(stdout);
  std::fputs(R"(
A command-line tool over dBASE III tables (.DBF with .DBT memos) and .NDX indexes, and over
the suite's equations. Output is plain text, one fact per line.

exit status: 0 done; 1 an equation or a check failed; 2 a bad argument or a damaged file.
See q7db(1) for every verb's output.
)", stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int unknown(const char* what) {
  std::fprintf(stderr, "q7db: unknown %s\nTry 'q7db --help' for more information.\n",
               q7::escapeControls(what).c_str());
  return 2;
}

}  // namespace
}  // namespace q7db

int main(int argc, char** argv) {
  std::string error;
  if (!q7::host::loadFaultsFromEnvironment(error)) return q7db::badArgument(error);
  if (argc < 2) {
    q7db::printUsage(stderr);
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") return q7db::help();
  if (first == "--version") {
    std::printf("q7db %s\n", Q7_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  for (const q7db::Verb& v : q7db::kVerbs) {
    if (first == v.name) {
      q7db::Args args(argv + 2, argv + argc);
      return v.run(args);
    }
  }
  return q7db::unknown(first.size() > 1 && first[0] == '-' ? ("option " + first).c_str()
                                                            : ("verb " + first).c_str());
}
