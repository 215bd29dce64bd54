// The search over 65,535 records, PRICE > 100 .AND. UPPER(LEFT(NAME,1)) = "S", measured beside
// a bare C++ program written for it (bench/search/bare/search.cpp), in the same run:
//   Search_Bare   bare_search: reads the table once, tests the two fields, writes the list
//   Search_Qdb    q7db search PARTS.DBF CONDITION --all
//   Search_Q7     the main menu's Search Records, headless: the condition, the range screen,
//                 the run, the result, Exit (the whole session, start to end)
// Each writes PARTS.SLT; the lists are checked to be the same bytes after the last runs.
//   build/bench/bench_search
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;
constexpr const char* kCondition = "PRICE > 100 .AND. UPPER(LEFT(NAME,1)) = \"S\"";

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }
std::string bare(const std::string& program) {
  return std::string(Q7_BIN_DIR) + "/../bench/" + program;
}

// Runs argv in dir (standard input and output /dev/null, Q7_HOME dir/home); the exit status.
int runIn(const fs::path& dir, std::vector<std::string> argv) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::setenv("Q7_HOME", (dir / "home").c_str(), 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Fixture {
  fs::path dir;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "q7searchbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    fs::create_directories(dir / "home");
    {
      // Names starting with one letter of six, prices from 0.25 to 999.25.
      std::ofstream csv(dir / "rows.csv");
      csv << "NAME,PRICE\n";
      const char* starts[] = {"spr", "Spk", "bolt", "nut", "wash", "shim"};
      for (int i = 1; i <= kRecords; ++i)
        csv << starts[i % 6] << i << "," << (i % 1000) + 0.25 << "\n";
    }
    const std::string command = bin("q7db") + " create " + (dir / "PARTS.DBF").string() +
                                " 'NAME C 10, PRICE N 10 2' --from " + (dir / "rows.csv").string() +
                                " > /dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    std::ofstream(dir / "search.keys") << "h" << kCondition << "{F10}{F10}{Enter}{Esc}";
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& argv,
              const std::string& keep) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (runIn(f.dir, argv) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
  fs::copy_file(f.dir / "PARTS.SLT", f.dir / keep, fs::copy_options::overwrite_existing);
  const std::string list = contents(f.dir / keep);
  state.counters["found"] =
      list.size() >= 2
          ? (static_cast<unsigned char>(list[0]) | static_cast<unsigned char>(list[1]) << 8)
          : 0;
  if (fs::exists(f.dir / "bare.slt") && contents(f.dir / "bare.slt") != list)
    state.SkipWithError("the list is not the bare program's");
}

void Search_Bare(benchmark::State& state) {
  timeRuns(state, {bare("bare_search"), "PARTS.DBF"}, "bare.slt");
}
void Search_Qdb(benchmark::State& state) {
  timeRuns(state, {bin("q7db"), "search", "PARTS.DBF", kCondition, "--all"}, "q7db.slt");
}
void Search_Q7(benchmark::State& state) {
  timeRuns(
      state,
      {bin("q7"), "--headless", "--keys", (fixture().dir / "search.keys").string(), "PARTS.DBF"},
      "q7.slt");
}

BENCHMARK(Search_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Search_Qdb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Search_Q7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
