// The time from starting a module to its first screen, whole processes, headless: q7 opens
// the sample database, fills the hand-over block and starts q7calc in its place, which
// adopts the database, draws its first screen and waits for a key; the key script is empty,
// so the wait ends the run (exit status 3) right there. The main menu's own first screen is
// measured the same way. ModuleWithIndexAndBack starts the module on a database of 65,535
// records with an open index on one field, and Esc at its first screen returns to q7, which
// ends the session (exit status 0).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Sample {
  fs::path dir;
  Sample() {
    dir = fs::temp_directory_path() / ("q7_bench_startup_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    std::ifstream fieldList(fs::path(Q7_SOURCE_DIR) / "demo" / "customers.fields");
    std::string fields;
    std::getline(fieldList, fields);
    run({std::string(Q7_BIN_DIR) + "/q7db", "create", (dir / "CUSTOMER.DBF").string(), fields,
         "--from", (fs::path(Q7_SOURCE_DIR) / "demo" / "customers.csv").string()});
    std::ofstream(dir / "keys") << "";
    // The large database, in a directory of its own with its index listed.
    fs::create_directories(dir / "large" / "home");
    {
      std::ofstream csv(dir / "large" / "rows.csv");
      csv << "NAME,PRICE\n";
      for (int i = 1; i <= 65535; ++i) csv << "part" << i << "," << (i % 1000) + 0.25 << "\n";
    }
    run({std::string(Q7_BIN_DIR) + "/q7db", "create", (dir / "large" / "PARTS.DBF").string(),
         "NAME C 10, PRICE N 10 2", "--from", (dir / "large" / "rows.csv").string()});
    run({std::string(Q7_BIN_DIR) + "/q7db", "index", (dir / "large" / "PARTS.DBF").string(),
         "PRICE", (dir / "large" / "PRICE.NDX").string()});
    std::string drf(256, '\0');
    drf.replace(16, 40, "PRICE" + std::string(35, ' '));
    drf[58] = 1;
    std::ofstream(dir / "large" / "PARTS.DRF", std::ios::binary) << drf;
    std::ofstream(dir / "esc") << "{Esc}";
  }
  ~Sample() { fs::remove_all(dir); }

  int run(std::vector<std::string> args, const std::string& in = "") const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const fs::path cwd = dir / in;
      ::setenv("Q7_HOME", (cwd / "home").c_str(), 1);
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

const Sample& sample() {
  static const Sample s;
  return s;
}

void startTo(benchmark::State& state, std::vector<std::string> moduleArgs) {
  const Sample& s = sample();
  std::vector<std::string> args = {std::string(Q7_BIN_DIR) + "/q7", "--headless", "--keys",
                                   (s.dir / "keys").string()};
  args.insert(args.end(), moduleArgs.begin(), moduleArgs.end());
  args.push_back("CUSTOMER.DBF");
  for (auto _ : state) {
    if (s.run(args) != 3) {
      state.SkipWithError("the run did not end at its first screen");
      break;
    }
  }
}

void ModuleFirstScreen(benchmark::State& state) { startTo(state, {"--module", "calc"}); }
void MainMenuFirstScreen(benchmark::State& state) { startTo(state, {}); }

void ModuleWithIndexAndBack(benchmark::State& state) {
  const Sample& s = sample();
  const std::vector<std::string> args = {std::string(Q7_BIN_DIR) + "/q7",
                                         "--headless",
                                         "--keys",
                                         (s.dir / "esc").string(),
                                         "--module",
                                         "calc",
                                         "PARTS.DBF"};
  for (auto _ : state) {
    if (s.run(args, "large") != 0) {
      state.SkipWithError("the session did not end at the first screen");
      break;
    }
  }
}

BENCHMARK(ModuleFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(MainMenuFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleWithIndexAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
