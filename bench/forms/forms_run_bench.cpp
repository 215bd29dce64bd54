// Whole headless sessions of the form module printing the default form for all 65,535
// records to a listing file (q7 starts q7formp, the run, back to q7): a database with a memo
// field, whose default form prints all 22 rows of its page for every record, and one
// without, whose form ends at its last field; and the latter to a PDF file.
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
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "q7formsbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    make("memo", "CUSTNO N 5, NAME C 24, CITY C 16, SINCE D, BALANCE N 10 2, ACTIVE L, NOTES M",
         true);
    make("plain", "CUSTNO N 5, NAME C 24, CITY C 16, SINCE D, BALANCE N 10 2, ACTIVE L", false);
    std::ofstream(dir / "keys.txt") << "{F10}F{F10}";
    std::ofstream(dir / "pdf-keys.txt") << "{F10}F{Up}FORMS.PDF{F10}";
  }
  void make(const std::string& name, const std::string& fields, bool memo) const {
    const fs::path at = dir / name;
    fs::create_directories(at / "home");
    {
      std::ofstream csv(at / "rows.csv");
      csv << "CUSTNO,NAME,CITY,SINCE,BALANCE,ACTIVE" << (memo ? ",NOTES" : "") << "\n";
      for (int i = 1; i <= kRecords; ++i) {
        csv << i << ",Customer " << i << ",Portland,19870312," << (i % 1000) + 0.25 << ",T";
        if (memo)
          csv << "," << (i % 3 == 0 ? "\"Prefers delivery on Mondays.\nCall before noon.\"" : "");
        csv << "\n";
      }
    }
    run(bin("q7db") + " create " + (at / "CUSTOMER.DBF").string() + " '" + fields + "' --from " +
        (at / "rows.csv").string() + " > /dev/null");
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

void DefaultForm(benchmark::State& state, const std::string& name) {
  Fixture& f = fixture();
  const fs::path at = f.dir / name;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(at / "Q7.LST");
    state.ResumeTiming();
    run("cd " + at.string() + " && Q7_HOME=" + (at / "home").string() + " " + bin("q7") +
        " --headless --keys " + (f.dir / "keys.txt").string() + " --module forms CUSTOMER.DBF");
  }
  state.counters["listing MB"] = static_cast<double>(fs::file_size(at / "Q7.LST")) / 1e6;
}
// The same run drawn as a PDF file (a listing file named .PDF): the run, then the rendering
// of every page and the file put in place.
void DefaultFormToPdf(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path at = f.dir / "plain";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(at / "FORMS.PDF");
    state.ResumeTiming();
    run("cd " + at.string() + " && Q7_HOME=" + (at / "home").string() + " " + bin("q7") +
        " --headless --keys " + (f.dir / "pdf-keys.txt").string() + " --module forms CUSTOMER.DBF");
  }
  state.counters["PDF MB"] = static_cast<double>(fs::file_size(at / "FORMS.PDF")) / 1e6;
}
BENCHMARK(DefaultFormToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_CAPTURE(DefaultForm, WithMemo, std::string("memo"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(DefaultForm, WithoutMemo, std::string("plain"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
