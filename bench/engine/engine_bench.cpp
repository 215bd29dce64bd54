// The record manager on a database of 65,535 records: reading every record, building an
// index with one add key per record, walking an index, seeking, and rewriting every record
// with an open index whose key changes each time.
//   build/bench/bench_engine --benchmark_time_unit=ms
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/numeric_key.h"
#include "engine/record_manager.h"
#include "expr/number_text.h"
#include "expr/record_key.h"

namespace {

namespace eng = q7::engine;

// Both the number of records files() appends and the bound of the timed loops, so each pass covers
// the whole table; record numbers run from 1 to this value inclusive.
constexpr uint32_t kRecords = 65535;

struct Files {
  std::string dir, dbf, nameNdx, priceNdx;
  // names[r - 1] is the NAME of record r, without its padding; SeekName draws its probes from
  // here.
  std::vector<std::string> names;
};

// The same i gives the same name in every run, while neighbouring records get unrelated ones, so
// NAME order differs from record order. The second product wraps at 32 bits by design of unsigned
// arithmetic. For i = 1 the result is "Jill 427799", for i = 2 "Ivo 901187".
std::string nameOf(uint32_t i) {
  static const char* first[] = {"Anna", "Bert", "Carl", "Dora", "Emil",
                                "Fay",  "Gus",  "Hana", "Ivo",  "Jill"};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s %06u", first[(i * 7919) % 10], (i * 2654435761u) % 1000003u);
  return buf;
}

// Makes the database once, in a scratch directory removed at exit.
const Files& files() {
  static Files f = [] {
    Files f;
    char tmpl[] = "/tmp/q7bench.XXXXXX";
    f.dir = mkdtemp(tmpl);
    f.dbf = f.dir + "/ORDERS.DBF";
    f.nameNdx = f.dir + "/NAME.NDX";
    f.priceNdx = f.dir + "/PRICE.NDX";
    std::string message;
    // These widths fix the offsets used as plain numbers further down: NAME starts at 6, CITY at
    // 36 and PRICE at 56 (6 + 30 + 20). A change here must be carried into the format string
    // below, priceKeys' callers and the key code.
    eng::createDatabase(f.dbf,
                        {{"ID", 'N', 6, 0},
                         {"NAME", 'C', 30, 0},
                         {"CITY", 'C', 20, 0},
                         {"PRICE", 'N', 10, 2},
                         {"QTY", 'N', 5, 0},
                         {"ORDERED", 'D', 8, 0},
                         {"ACTIVE", 'L', 1, 0}},
                        message);
    eng::RecordManager rm;
    rm.openDatabase(f.dbf);
    for (uint32_t i = 1; i <= kRecords; ++i) {
      char rec[128];
      // Every conversion fills its field exactly, 80 characters in all. Days stay within 1 to 28,
      // so each month gets a valid date.
      std::snprintf(rec, sizeof rec, "%6u%-30s%-20s%10.2f%5u%04u%02u%02u%c", i, nameOf(i).c_str(),
                    "Springfield", (i % 1000) * 1.25, i % 100, 1980 + i % 40, 1 + i % 12,
                    1 + i % 28, i % 2 ? 'T' : 'F');
      rm.recordBuffer() = rec;
      uint32_t r;
      rm.appendRecord(0, r);
      f.names.push_back(nameOf(i));
    }
    rm.createIndex(f.priceNdx, "PRICE", 8, 'N');
    rm.openIndex(0, f.priceNdx);
    for (uint32_t r = 1; r <= kRecords; ++r) {
      bool d;
      rm.readRecord(0, r, d);
      // No key builder is installed here, so the key is made by hand from the ten characters of
      // PRICE.
      rm.keyBuffer(0) = eng::numericKey(q7::readDecimal(rm.recordBuffer().data() + 56, 10, false));
      rm.addKey(0, r);
    }
    rm.closeDatabase();
    std::atexit([] { std::filesystem::remove_all(files().dir); });
    return f;
  }();
  return f;
}

// The key builder the programs install for the index on PRICE.
eng::KeyBuilder priceKeys(const eng::RecordManager& rm) {
  q7::ExprTables tables;
  for (const eng::FieldInfo& f : rm.fields())
    q7::addField(tables, f.name, f.type, f.width, f.decimals);
  // Taken after the loop, when all the table's fields have been added, and before the equation is
  // compiled against the tables.
  tables.databaseFieldCount = q7::lastFieldNumber(tables);
  return q7::recordKeyBuilder(q7::compileEquation("PRICE", tables).code, tables);
}

// Creates the index and adds one key per record; the index stays open in slot 0.
void addNameKeys(eng::RecordManager& rm) {
  rm.createIndex(files().nameNdx, "NAME", 30, 'C');
  rm.openIndex(0, files().nameNdx);
  for (uint32_t r = 1; r <= rm.recordCount(); ++r) {
    bool deleted;
    rm.readRecord(0, r, deleted);
    // The key is the whole 30-character field after the six of ID, trailing spaces included.
    rm.keyBuffer(0).assign(rm.recordBuffer(), 6, 30);
    rm.addKey(0, r);
  }
}

// The same, and the index written back to its file (to disk, fsync included).
void buildNameIndex(eng::RecordManager& rm) {
  addNameKeys(rm);
  rm.closeIndex(0);
}

// Opening the table, and on first use making it, happens before the loop and is not timed.
void ReadEveryRecord(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf, eng::OpenFor::reading);
  for (auto _ : state) {
    bool deleted = false;
    for (uint32_t r = 1; r <= kRecords; ++r) rm.readRecord(0, r, deleted);
    benchmark::DoNotOptimize(rm.recordBuffer().data());
  }
}
BENCHMARK(ReadEveryRecord)->Unit(benchmark::kMillisecond);

void BuildNameIndex(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf, eng::OpenFor::reading);
  for (auto _ : state) {
    addNameKeys(rm);
    state.PauseTiming();
    // Closing writes the index back, so it is kept out of the time; BuildNameIndexAndWriteBack
    // counts it.
    rm.closeIndex(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BuildNameIndex)->Unit(benchmark::kMillisecond);

void BuildNameIndexAndWriteBack(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf, eng::OpenFor::reading);
  for (auto _ : state) buildNameIndex(rm);
}
BENCHMARK(BuildNameIndexAndWriteBack)->Unit(benchmark::kMillisecond);

void WalkNameIndex(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf, eng::OpenFor::reading);
  buildNameIndex(rm);
  // buildNameIndex closed slot 0, so the index has to be opened again.
  rm.openIndex(0, files().nameNdx);
  for (auto _ : state) {
    rm.indexTop(0);
    uint32_t recno = 0, n = 0;
    while (rm.indexNext(0, recno) == eng::kStatusOk) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(WalkNameIndex)->Unit(benchmark::kMillisecond);

// Compared with WalkNameIndex, the extra time is that of reading the records in name order.
void WalkNameIndexReading(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf, eng::OpenFor::reading);
  buildNameIndex(rm);
  rm.openIndex(0, files().nameNdx);
  for (auto _ : state) {
    rm.indexTop(0);
    bool deleted = false;
    uint32_t recno = 0;
    while (rm.nextEntryAndRead(0, 0, deleted, recno) == eng::kStatusOk) {
    }
  }
}
BENCHMARK(WalkNameIndexReading)->Unit(benchmark::kMillisecond);

void SeekName(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf, eng::OpenFor::reading);
  buildNameIndex(rm);
  rm.openIndex(0, files().nameNdx);
  std::mt19937 random(7);
  std::vector<std::string> probes;
  for (int i = 0; i < 4096; ++i) {
    std::string key = files().names[random() % kRecords];
    // Padded to the key length, as the stored keys are; the fixed seed gives the same probes in
    // every run.
    key.resize(30, ' ');
    probes.push_back(key);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    // After the last of the 4096 probes the index wraps to the first.
    rm.keyBuffer(0) = probes[i++ % probes.size()];
    uint32_t recno = 0;
    benchmark::DoNotOptimize(rm.seekKey(0, recno));
  }
}
// An iteration is a single seek, not a pass over the table, hence the smaller unit.
BENCHMARK(SeekName)->Unit(benchmark::kMicrosecond);

void RewriteWithPriceIndex(benchmark::State& state) {
  eng::RecordManager rm;
  rm.openDatabase(files().dbf);
  rm.openIndex(0, files().priceNdx);
  // With the builder installed, the loop below never fills the key buffer itself.
  rm.setKeyBuilder(0, priceKeys(rm));
  int round = 0;
  for (auto _ : state) {
    ++round;
    bool deleted = false;
    for (uint32_t r = 1; r <= kRecords; ++r) {
      rm.readRecord(0, r, deleted);
      char price[16];
      // Within a call each round moves every price: by 2.25 normally, or down by 1247.75 where the
      // remainder wraps. Record 1 gets 3.50 in round 1 and 5.75 in round 2; record 999 drops to
      // 1.00 in round 1.
      std::snprintf(price, sizeof price, "%10.2f", ((r + round) % 1000) * 1.25 + round);
      // Replaces ten characters with ten, so the fields behind PRICE stay in place; NAME is
      // untouched.
      rm.recordBuffer().replace(56, 10, price);
      rm.writeRecord(0, r);
    }
    rm.finishWrites(0);
  }
}
BENCHMARK(RewriteWithPriceIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
