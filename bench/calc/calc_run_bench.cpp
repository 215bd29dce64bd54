// A whole headless session of the calculation module: PRICE = PRICE*1.1 over all 65,535
// records of a database with one open index on PRICE (q7 starts q7calc, the run, back to
// q7), against the same update of a copy of the same file done by python3-dbf. Each
// iteration starts from fresh copies of the files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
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
    run(bin("q7db") + " create " + db + " 'NAME C 10, PRICE N 10 2' --from " +
        (original / "rows.csv").string() + " > /dev/null");
    run(bin("q7db") + " index " + db + " PRICE " + (original / "PRICE.NDX").string() + " > /dev/null");
    std::string drf(256, '\0');
    std::string name = "PRICE";
    name.resize(8, ' ');
    drf.replace(16, 8, name);
    for (int i = 1; i < 5; ++i) drf.replace(16 + 8 * i, 8, std::string(8, ' '));
    drf[58] = 1;
    std::ofstream(original / "PARTS.DRF", std::ios::binary) << drf;
    std::ofstream(dir / "keys.txt") << "{Enter}{Down}{Enter}PRICE*1.1{F10}{F10}{Esc}";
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
  fs::path freshCopy(const std::string& name) const {
    const fs::path to = dir / name;
    fs::remove_all(to);
    fs::create_directory(to);
    for (const char* file : {"PARTS.DBF", "PRICE.NDX", "PARTS.DRF"})
      fs::copy_file(original / file, to / file);
    return to;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void WholeCalcSession(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = f.freshCopy("q7");
    state.ResumeTiming();
    run("cd " + work.string() + " && HOME=" + work.string() + " " + bin("q7") +
        " --headless --keys " + (f.dir / "keys.txt").string() + " --module calc PARTS.DBF");
  }
  // The index must still agree with the data file after the run.
  run(bin("q7db") + " check " + (f.dir / "q7" / "PRICE.NDX").string() + " " +
      (f.dir / "q7" / "PARTS.DBF").string() + " > /dev/null");
}
BENCHMARK(WholeCalcSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void PythonDbfUpdate(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = f.freshCopy("py");
    state.ResumeTiming();
    run("/usr/bin/python3 " + (f.dir / "update.py").string() + " " + (work / "PARTS.DBF").string());
  }
}
BENCHMARK(PythonDbfUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
