// q7db: a small command-line tool over dBASE III files and equations, for users, tests and
// benchmarks. Output is plain text, one fact per line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/problem.h"
#include "platform/escaped_text.h"
#include "platform/host_file.h"
#include "verbs.h"

namespace q7db {

namespace {

// The arguments of the verb that may name files, as the user typed them.
std::vector<std::string> gGivenArguments;

}  // namespace

// Verbs return this result directly as their exit status.
int badArgument(const std::string& message) {
  // The engine names a file by its name alone; the user is shown the path typed.
  std::string shown = message;
  // Each try starts from the original message, and the first argument that changes it wins, so
  // replacements never pile up. With no arguments recorded the message stays as it is.
  for (const std::string& given : gGivenArguments)
    if (shown = q7::engine::namedAsGiven(message, given); shown != message) break;
  std::fprintf(stderr, "q7db: %s\n", q7::escapeControls(shown).c_str());
  return 2;
}

namespace {

struct Verb {
  const char* name;
  int (*run)(const Args&);
  const char* usage;
  const char* what;  // for the verb's --help
};

// One table serves the dispatch in main, the usage list and each verb's --help, so an entry added
// here appears in all three.
constexpr Verb kVerbs[] = {
    {"dump", runDump, "dump FILE.DBF | FILE.SLT",
     "Prints the table's header, fields and records, or the entries of a search list."},
    {"keys", runKeys, "keys FILE.NDX [--dbf FILE.DBF]",
     "Prints the index's header and its keys in order, with the records' numbers."},
    {"check", runCheck, "check FILE.NDX FILE.DBF",
     "Checks that the index lists every record of the table under its key (exit 1 if not)."},
    {"create", runCreate, "create FILE.DBF FIELDSPEC [--force] [--from CSV [--no-header] [--raw]]",
     "Makes a table of the fields \"NAME TYPE [WIDTH [DECIMALS]], ...\" (types C, N, D, L,\n"
     "M). --from fills it from a CSV file whose first line names the columns (--no-header:\n"
     "every line is a record); dates are read as YYYY-MM-DD or YYYYMMDD, logicals as T, F,\n"
     "Y or N, and the text as UTF-8 unless --raw. --force replaces a table that is there."},
    {"export", runExport, "export FILE.DBF [--deleted] [--raw] [CSV]",
     "Writes the table as CSV (UTF-8, dates as YYYY-MM-DD) to the file CSV or standard output;\n"
     "--deleted adds the records marked for deletion, --raw writes the bytes as stored."},
    {"index", runIndex, "index FILE.DBF EQUATION FILE.NDX", "Builds the index of a key equation."},
    {"search", runSearch, "search FILE.DBF CONDITION [--index FILE.NDX] [--deleted|--all]",
     "Writes the records for which the condition holds as the table's search list (NAME.SLT)."},
    {"compile", runCompile, "compile EQUATION [--dbf FILE.DBF]",
     "Prints the compiled code of an equation."},
    {"eval", runEval, "eval EQUATION [--dbf FILE.DBF [--rec N]]",
     "Prints the value of an equation, over a record of the table when given."},
};

// A verb's --help: its usage and what it does, on standard output.
int verbHelp(const Verb& v) {
  std::printf("usage: q7db %s\n\n%s\n", v.usage, v.what);
  // Output to a file or pipe is buffered, so a write error such as a full disk may show only at
  // the flush; the exit status then becomes 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// --help counts anywhere among the arguments, but -h only as the first, so a later -h still
// reaches the verb as an ordinary argument.
bool asksForHelp(const Args& args) {
  return std::find(args.begin(), args.end(), "--help") != args.end() ||
         (!args.empty() && args[0] == "-h");
}

// The stream is the caller's choice: standard output when help was asked for, standard error when
// the command line was empty.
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
)",
             stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// The text carries both the kind and the word, so "verb foo" prints "q7db: unknown verb foo". The
// word comes from the command line, hence the escaping.
int unknown(const char* what) {
  std::fprintf(stderr, "q7db: unknown %s\nTry 'q7db --help' for more information.\n",
               q7::escapeControls(what).c_str());
  return 2;
}

}  // namespace
}  // namespace q7db

int main(int argc, char** argv) {
  std::string error;
  // Comes before any verb can touch a file. No arguments are recorded yet, so badArgument shows
  // this error without replacing a name.
  if (!q7::host::loadFaultsFromEnvironment(error)) return q7db::badArgument(error);
  // Must precede the reading of argv[1], which is no usable string when no argument was given.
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
      // Skips the program name and the verb: "q7db dump A.DBF" leaves the single argument A.DBF.
      q7db::Args args(argv + 2, argv + argc);
      if (q7db::asksForHelp(args)) return q7db::verbHelp(v);
      // Filled before the verb runs, since the verb reports its errors through badArgument, which
      // reads this list. Options starting with "--" are left out; an equation is recorded like a
      // file name.
      for (const std::string& arg : args)
        if (!arg.starts_with("--")) q7db::gGivenArguments.push_back(arg);
      return v.run(args);
    }
  }
  // A lone "-" is reported as a verb, "-x" as an option. The joined string is a temporary that
  // lives until the call returns, so its c_str() stays valid inside unknown.
  return q7db::unknown(first.size() > 1 && first[0] == '-' ? ("option " + first).c_str()
                                                           : ("verb " + first).c_str());
}
