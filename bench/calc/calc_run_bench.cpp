// Whole sessions of the calculation module over 65,535 records, each measured beside a bare
// C++ program written for it (bench/calc/bare), in the same run:
//   Update          PRICE = PRICE*1.1 over every record, headless (q7 starts q7calc, the
//                   run, back to q7), against bare_update (read, change, write, sync)
//   UpdateIndexed   the same with an open index on PRICE, against bare_update --index (the
//                   update, then the index made from scratch: sorted, written, synced)
//   Statistics      the statistics of PRICE, against bare_sum (read and add up)
//   UpdateTerminal  the indexed update typed into q7 in a real terminal (tmux) and run headless
//                   in the same tmux pane, each timed from the start of q7 to the moment the
//                   index is written back (its marker gone)
//   PythonDbfUpdate the update done by python3-dbf
// Each iteration starts from fresh copies of the files. peakRSS is the largest resident size of
// the measured processes (for q7 the session's three programs, one after the other).
//   build/bench/bench_calc
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }
std::string bare(const std::string& program) {
  return std::string(Q7_BIN_DIR) + "/../bench/" + program;
}

struct Ran {
  int status = -1;
  long peakKb = 0;
};

// Runs argv in cwd (standard input and output /dev/null), Q7_HOME set to cwd/home.
Ran runIn(const fs::path& cwd, std::vector<std::string> argv) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::setenv("Q7_HOME", (cwd / "home").c_str(), 1);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  Ran ran;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.peakKb = usage.ru_maxrss;
  return ran;
}

void runShell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string referenceFile(const std::string& index) {
  std::string drf(256, '\0');
  std::string name = index;
  name.resize(8, ' ');
  drf.replace(16, 8, name);
  for (int i = 1; i < 5; ++i) drf.replace(16 + 8 * i, 8, std::string(8, ' '));
  drf[58] = 1;
  return drf;
}

struct Fixture {
  fs::path dir;
  fs::path original;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "q7calcbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    original = dir / "original";
    fs::create_directory(original);
    {
      std::ofstream csv(original / "rows.csv");
      csv << "NAME,PRICE\n";
      for (int i = 1; i <= kRecords; ++i) csv << "part" << i << "," << (i % 1000) + 0.25 << "\n";
    }
    const std::string db = (original / "PARTS.DBF").string();
    runShell(bin("q7db") + " create " + db + " 'NAME C 10, PRICE N 10 2' --from " +
             (original / "rows.csv").string() + " > /dev/null");
    runShell(bin("q7db") + " index " + db + " PRICE " + (original / "PRICE.NDX").string() +
             " > /dev/null");
    std::ofstream(original / "INDEXED.DRF", std::ios::binary) << referenceFile("PRICE");
    std::ofstream(original / "PLAIN.DRF", std::ios::binary) << referenceFile("");
    std::ofstream(dir / "update.keys") << "{Enter}{Down}{Enter}PRICE*1.1{F10}{F10}{Esc}";
    std::ofstream(dir / "stats.keys") << "PRICE{F10}{F10}{Enter}";
    std::ofstream(dir / "update.py") << "import dbf, sys\n"
                                        "t = dbf.Table(sys.argv[1])\n"
                                        "t.open(dbf.READ_WRITE)\n"
                                        "for r in t:\n"
                                        "    with r:\n"
                                        "        r.price = r.price * 1.1\n"
                                        "t.close()\n";
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // A fresh directory with the data file, the index and the reference file listing the
  // index or not.
  fs::path freshCopy(const std::string& name, bool indexed) const {
    const fs::path to = dir / name;
    fs::remove_all(to);
    fs::create_directories(to / "home");
    fs::copy_file(original / "PARTS.DBF", to / "PARTS.DBF");
    fs::copy_file(original / "PRICE.NDX", to / "PRICE.NDX");
    fs::copy_file(original / (indexed ? "INDEXED.DRF" : "PLAIN.DRF"), to / "PARTS.DRF");
    return to;
  }
  std::string keys(const std::string& name) const { return (dir / name).string(); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Times the command over fresh copies; the files are checked after the last run.
template <typename Command, typename Check>
void timeRuns(benchmark::State& state, const std::string& name, bool indexed, Command command,
              Check check) {
  Fixture& f = fixture();
  long peakKb = 0;
  fs::path work;
  for (auto _ : state) {
    state.PauseTiming();
    work = f.freshCopy(name, indexed);
    state.ResumeTiming();
    const Ran ran = runIn(work, command(work));
    if (ran.status != 0) {
      state.SkipWithError("the program failed");
      return;
    }
    peakKb = std::max(peakKb, ran.peakKb);
  }
  state.counters["peakRSS_MB"] = static_cast<double>(peakKb) / 1024;
  if (!check(work)) state.SkipWithError("the files are not as they should be");
}

bool indexAgrees(const fs::path& work) {
  return std::system((bin("q7db") + " check " + (work / "PRICE.NDX").string() + " " +
                      (work / "PARTS.DBF").string() + " > /dev/null")
                         .c_str()) == 0;
}
bool anything(const fs::path&) { return true; }

std::vector<std::string> q7Session(const std::string& module, const std::string& keys) {
  return {bin("q7"), "--headless", "--keys", fixture().keys(keys), "--module", module, "PARTS.DBF"};
}

void Update_Bare(benchmark::State& state) {
  timeRuns(
      state, "bare", false,
      [](const fs::path&) {
        return std::vector<std::string>{bare("bare_update"), "PARTS.DBF", "PRICE", "1.1"};
      },
      anything);
}
void Update_Q7(benchmark::State& state) {
  timeRuns(
      state, "q7", false, [](const fs::path&) { return q7Session("calc", "update.keys"); },
      anything);
}
void UpdateIndexed_Bare(benchmark::State& state) {
  timeRuns(
      state, "bare", true,
      [](const fs::path&) {
        return std::vector<std::string>{bare("bare_update"), "PARTS.DBF", "PRICE", "1.1",
                                        "--index",           "PRICE.NDX"};
      },
      indexAgrees);
}
void UpdateIndexed_Q7(benchmark::State& state) {
  timeRuns(
      state, "q7", true, [](const fs::path&) { return q7Session("calc", "update.keys"); },
      indexAgrees);
  state.counters["dataFile_MB"] =
      static_cast<double>(fs::file_size(fixture().original / "PARTS.DBF")) / (1024 * 1024);
}
// The same session going to its first screen and back only: what the programs take without
// the update, for the memory the update itself takes.
void IndexedFirstScreen_Q7(benchmark::State& state) {
  Fixture& f = fixture();
  std::ofstream(f.dir / "esc.keys") << "{Esc}";
  timeRuns(
      state, "q7", true, [](const fs::path&) { return q7Session("calc", "esc.keys"); }, anything);
}
void Statistics_Bare(benchmark::State& state) {
  timeRuns(
      state, "bare", false,
      [](const fs::path&) {
        return std::vector<std::string>{bare("bare_sum"), "PARTS.DBF", "PRICE"};
      },
      anything);
}
void Statistics_Q7(benchmark::State& state) {
  timeRuns(
      state, "q7", false, [](const fs::path&) { return q7Session("stats", "stats.keys"); },
      anything);
}

BENCHMARK(Update_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Update_Q7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(UpdateIndexed_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(UpdateIndexed_Q7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(IndexedFirstScreen_Q7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Statistics_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(Statistics_Q7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// ---- In a real terminal ----

std::string tmux(const std::string& arguments) {
  std::string out;
  FILE* pipe = ::popen(("tmux -L q7bench -f /dev/null " + arguments).c_str(), "r");
  if (!pipe) throw std::runtime_error("tmux");
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (::pclose(pipe) != 0) throw std::runtime_error("tmux " + arguments);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

int64_t realNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Waits for the path to exist (or not); false after 60 seconds.
bool waitFor(const fs::path& path, bool exists) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fs::exists(path) != exists) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

void UpdateTerminal(benchmark::State& state) {
  const bool terminal = state.range(0) == 1;
  if (std::system("command -v tmux > /dev/null") != 0) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  Fixture& f = fixture();
  std::system("tmux -L q7bench kill-server 2> /dev/null");
  tmux("new-session -d -s q7 -x 80 -y 25 'sleep 3600'");
  for (auto _ : state) {
    const fs::path work = f.freshCopy(terminal ? "tty" : "headless", true);
    const std::string q7 =
        bin("q7") + (terminal ? "" : " --headless --keys " + f.keys("update.keys"));
    const std::string script = "cd " + work.string() +
                               " && export Q7_HOME=" + (work / "home").string() +
                               "; date +%s%N > started; " + q7 +
                               " --module calc PARTS.DBF; tmux -L q7bench wait-for -S q7done";
    const std::string pane =
        tmux("new-window -d -P -F '#{pane_id}' -t q7 " + quoted("sh -c \"" + script + "\""));
    // Typed ahead: the terminal keeps the keys until the program reads them.
    if (terminal) tmux("send-keys -t " + pane + " Enter Down Enter 'PRICE*1.1' F10 F10");
    const fs::path marker = work / "PRICE.NDX.q7w";
    if (!waitFor(marker, true) || !waitFor(marker, false)) {
      state.SkipWithError("the run did not end");
      break;
    }
    const int64_t done = realNanoseconds();
    std::ifstream started(work / "started");
    int64_t start = 0;
    started >> start;
    state.SetIterationTime(static_cast<double>(done - start) / 1e9);
    if (terminal) tmux("send-keys -t " + pane + " Escape");
    tmux("wait-for q7done");
    if (!indexAgrees(work)) {
      state.SkipWithError("the index disagrees with the data");
      break;
    }
  }
  std::system("tmux -L q7bench kill-server 2> /dev/null");
}
BENCHMARK(UpdateTerminal)
    ->ArgName("terminal")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void PythonDbfUpdate(benchmark::State& state) {
  timeRuns(
      state, "py", false,
      [](const fs::path&) {
        return std::vector<std::string>{"/usr/bin/python3", fixture().keys("update.py"),
                                        "PARTS.DBF"};
      },
      anything);
}
BENCHMARK(PythonDbfUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
