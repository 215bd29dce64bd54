// Whole headless sessions of the record editing module over 65,535 records with two open
// indexes (NAME, the primary one, and CODE): the start to the browse and back, and sessions
// of a thousand movement keys, two hundred finds on the character key and a hundred saves
// that change both keys of a record. What one key costs is the session's time less the
// start's, divided by the keys (the counters). Each iteration starts from fresh copies.
#include <benchmark/benchmark.h>

#include <chrono>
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
    std::string pattern = (fs::temp_directory_path() / "q7editbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    original = dir / "original";
    fs::create_directory(original);
    {
      std::ofstream csv(original / "rows.csv");
      csv << "NAME,CODE,QTY\n";
      for (int i = 1; i <= kRecords; ++i)
        csv << "part " << (i * 7919) % kRecords << ",P" << 10000 + i % 90000 << "," << i % 1000
            << "\n";
    }
    const std::string db = (original / "PARTS.DBF").string();
    run(bin("q7db") + " create " + db + " 'NAME C 20, CODE C 6, QTY N 5' --from " +
        (original / "rows.csv").string() + " > /dev/null");
    run(bin("q7db") + " index " + db + " NAME " + (original / "NAME.NDX").string() +
        " > /dev/null");
    run(bin("q7db") + " index " + db + " CODE " + (original / "CODE.NDX").string() +
        " > /dev/null");
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path freshCopy() const {
    const fs::path to = dir / "work";
    fs::remove_all(to);
    fs::create_directory(to);
    for (const char* file : {"PARTS.DBF", "NAME.NDX", "CODE.NDX"})
      fs::copy_file(original / file, to / file);
    std::string drf(256, '\0');
    std::string names = "NAME    CODE";
    names.resize(40, ' ');
    drf.replace(16, 40, names);
    drf[56] = 1;  // NAME is the primary index
    drf[58] = 1;
    std::ofstream(to / "PARTS.DRF", std::ios::binary) << drf;
    return to;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void session(benchmark::State& state, const std::string& keys, int keyCount) {
  Fixture& f = fixture();
  std::ofstream(f.dir / "keys.txt") << keys << "{Esc}";
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = f.freshCopy();
    state.ResumeTiming();
    run("cd " + work.string() + " && HOME=" + work.string() + " " + bin("q7") +
        " --headless --keys " + (f.dir / "keys.txt").string() + " --module edit PARTS.DBF");
  }
  if (keyCount > 0) state.counters["keys"] = keyCount;
  const fs::path work = f.dir / "work";
  for (const char* index : {"NAME.NDX", "CODE.NDX"})
    run(bin("q7db") + " check " + (work / index).string() + " " + (work / "PARTS.DBF").string() +
        " > /dev/null");
}

std::string repeated(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

void StartToTheBrowse(benchmark::State& state) { session(state, "", 0); }
BENCHMARK(StartToTheBrowse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void ThousandMovementKeys(benchmark::State& state) {
  session(state, repeated("{Down}{PgDn}{Down}{Up}{PgUp}{PgDn}{End}{Home}{Down}{PgDn}", 100), 1000);
}
BENCHMARK(ThousandMovementKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void TwoHundredFinds(benchmark::State& state) {
  std::string keys;
  for (int i = 0; i < 200; ++i) keys += "{F7}part " + std::to_string((i * 331) % 6000) + "{Enter}";
  session(state, keys, 200);
}
BENCHMARK(TwoHundredFinds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void HundredSavesOfBothKeys(benchmark::State& state) {
  std::string keys;
  for (int i = 0; i < 100; ++i)
    keys += "{PgDn}{Enter}zz " + std::to_string(i) + "{Down}Q" + std::to_string(i) + "{F10}";
  session(state, keys, 100);
}
BENCHMARK(HundredSavesOfBothKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
