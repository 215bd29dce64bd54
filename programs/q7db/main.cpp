// q7db: a small command-line tool over dBASE III files and equations, for users, tests and
// benchmarks. Output is plain text, one fact per line.
#include <cstdio>
#include <cstring>

#include "platform/host_file.h"
#include "verbs.h"

namespace q7db {

int badArgument(const std::string& message) {
  std::fprintf(stderr, "q7db: %s\n", message.c_str());
  return 2;
}

namespace {

struct Verb {
  const char* name;
  int (*run)(const Args&);
  const char* usage;
};

constexpr Verb kVerbs[] = {
    {"dump", runDump, "dump FILE.DBF"},
    {"keys", runKeys, "keys FILE.NDX"},
    {"check", runCheck, "check FILE.NDX FILE.DBF"},
    {"create", runCreate, "create FILE.DBF FIELDSPEC [--from CSV]"},
    {"index", runIndex, "index FILE.DBF EQUATION FILE.NDX"},
    {"compile", runCompile, "compile EQUATION [--dbf FILE.DBF]"},
    {"eval", runEval, "eval EQUATION [--dbf FILE.DBF [--rec N]]"},
};

int usage() {
  std::fprintf(stderr, "usage:\n");
  for (const Verb& v : kVerbs) std::fprintf(stderr, "  q7db %s\n", v.usage);
  return 2;
}

}  // namespace
}  // namespace q7db

int main(int argc, char** argv) {
  std::string error;
  if (!q7::host::loadFaultsFromEnvironment(error)) return q7db::badArgument(error);
  if (argc < 2) return q7db::usage();
  for (const q7db::Verb& v : q7db::kVerbs) {
    if (std::strcmp(argv[1], v.name) == 0) {
      q7db::Args args(argv + 2, argv + argc);
      return v.run(args);
    }
  }
  return q7db::usage();
}
