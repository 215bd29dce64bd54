// A whole headless session of the rules module re-evaluating 65,535 records (q7 starts
// q7rules, the question, the run ending on its counts, back to q7): TOTAL = QTY*PRICE
// calculated, word capitals on NAME, the mask A99999 on CODE and the range 1 to 1000 on QTY,
// marking the records that break a rule (every 97th has a QTY of 0). Once without indexes and
// once with an open index on NAME, whose keys change with the case conversion. Each iteration
// starts from fresh copies of the files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "expr/equation.h"
#include "expr/tables.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/rules_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The rules file for NAME C 20, CODE C 6, QTY N 5, PRICE N 8 2, TOTAL N 10 2.
std::string rulesFile() {
  q7::HandoverBlock b;
  const struct {
    const char* name;
    char type;
    int width, decimals;
  } fields[] = {{"NAME", 'C', 20, 0},
                {"CODE", 'C', 6, 0},
                {"QTY", 'N', 5, 0},
                {"PRICE", 'N', 8, 2},
                {"TOTAL", 'N', 10, 2}};
  for (const auto& f : fields) {
    ++b.fieldCount;
    b.fieldNames[b.fieldCount] = f.name;
    b.fieldTypes[b.fieldCount] = static_cast<uint8_t>(f.type);
    b.fieldWidths[b.fieldCount] = f.width;
    b.fieldDecimals[b.fieldCount] = f.decimals;
  }
  q7::setDefaultExpressionTables(b);
  q7::clearRules(b);
  b.fieldRules[1].caseConvert = 3;
  b.fieldRules[2].mask = "A99999";
  b.fieldRules[3].ruleKind = 2;
  b.fieldRules[3].minValue = 1;
  b.fieldRules[3].maxValue = 1000;
  b.fieldRules[5].ruleKind = 1;
  b.fieldRules[5].formula = "QTY*PRICE";
  b.fieldRules[5].compiledFormula =
      q7::compileEquation("QTY*PRICE", q7::tablesFromHandover(b)).code;
  return q7::rulesFileText(b);
}

struct Fixture {
  fs::path dir;
  fs::path original;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "q7rulesbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    original = dir / "original";
    fs::create_directory(original);
    {
      std::ofstream csv(original / "rows.csv");
      csv << "NAME,CODE,QTY,PRICE,TOTAL\n";
      for (int i = 1; i <= kRecords; ++i)
        csv << "part number " << i << ",P" << 10000 + i % 90000 << ","
            << (i % 97 == 0 ? 0 : i % 1000 + 1) << "," << (i % 500) + 0.25 << ",\n";
    }
    const std::string db = (original / "PARTS.DBF").string();
    run(bin("q7db") + " create " + db +
        " 'NAME C 20, CODE C 6, QTY N 5, PRICE N 8 2, TOTAL N 10 2' --from " +
        (original / "rows.csv").string() + " > /dev/null");
    run(bin("q7db") + " index " + db + " NAME " + (original / "NAME.NDX").string() +
        " > /dev/null");
    std::ofstream(original / "PARTS.RUL", std::ios::binary) << rulesFile();
    std::ofstream(dir / "keys.txt") << "RY{Enter}{Esc}";
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // A fresh copy; with the index listed in the reference file when indexed.
  fs::path freshCopy(bool indexed) const {
    const fs::path to = dir / (indexed ? "indexed" : "plain");
    fs::remove_all(to);
    fs::create_directory(to);
    for (const char* file : {"PARTS.DBF", "PARTS.RUL", "NAME.NDX"})
      fs::copy_file(original / file, to / file);
    std::string drf(256, '\0');
    std::string names = indexed ? "NAME" : "";
    names.resize(40, ' ');
    drf.replace(16, 40, names);
    drf[58] = 1;
    std::ofstream(to / "PARTS.DRF", std::ios::binary) << drf;
    return to;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void session(benchmark::State& state, bool indexed) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = f.freshCopy(indexed);
    state.ResumeTiming();
    run("cd " + work.string() + " && HOME=" + work.string() + " " + bin("q7") +
        " --headless --keys " + (f.dir / "keys.txt").string() + " --module rules PARTS.DBF");
  }
  // The run marked the records with a QTY of 0, and the index still agrees with the data.
  const fs::path work = f.dir / (indexed ? "indexed" : "plain");
  const std::string dbf = (work / "PARTS.DBF").string();
  run("test \"$(" + bin("q7db") + " dump " + dbf +
      " | grep -c 'deleted: Y')\" = " + std::to_string(kRecords / 97));
  if (indexed)
    run(bin("q7db") + " check " + (work / "NAME.NDX").string() + " " + dbf + " > /dev/null");
}

void WholeReevaluation(benchmark::State& state) { session(state, false); }
BENCHMARK(WholeReevaluation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void WholeReevaluationWithIndex(benchmark::State& state) { session(state, true); }
BENCHMARK(WholeReevaluationWithIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
