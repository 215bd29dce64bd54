// Whole headless sessions of the index manager over a database of 65,535 records with a
// 30-character key field, measured against a bare bulk load of the same keys:
//   BulkLoadBaseline       the 65,535 keys, already in memory, sorted and written as an .NDX
//                          file (no records read, no equation evaluated, no process started);
//                          ...Synced with the file synced to the disk, as indexes are written
//   SessionStartAndReturn  q7 --module index, Esc at once: process start-up, the database and
//                          the list opened, the module started and back (three programs)
//   CreateIndexSession     the same session creating an index on NAME from the menu (file
//                          name, equation mode, NAME, F10), each time on fresh copies
//   RebuildThreeSession    the same session rebuilding three listed indexes (NAME, AMOUNT,
//                          SINCE) with Update Indexes, All
// maxrss_MB is the largest resident size of the session's processes (q7 and q7index run in
// one process in turn, by exec).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ndx_file.h"
#include "engine/record_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;
constexpr int kKeyLength = 30;

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }

struct Run {
  int status = -1;
  long maxRssKb = 0;
};

// Runs argv in dir with Q7_HOME there; the child's own resource use.
Run run(std::vector<std::string> argv, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("Q7_HOME", (dir / "home").c_str(), 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int none = ::open("/dev/null", O_WRONLY);
    ::dup2(none, 1);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

void mustRun(std::vector<std::string> argv, const fs::path& dir) {
  if (run(std::move(argv), dir).status != 0) throw std::runtime_error("a setup command failed");
}

// A name of 30 letters that sorts nowhere in particular.
std::string nameOf(int i) {
  uint64_t x = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  std::string s;
  for (int k = 0; k < kKeyLength; ++k) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    s += static_cast<char>('A' + (x >> 59) % 26);
  }
  return s;
}

std::string reference(const std::vector<std::string>& names) {
  std::string drf(256, '\0');
  for (std::size_t i = 0; i < 5; ++i) {
    std::string name = i < names.size() ? names[i] : "";
    name.resize(8, ' ');
    drf.replace(16 + 8 * i, 8, name);
  }
  drf[58] = 1;
  return drf;
}

struct Fixture {
  fs::path dir;
  fs::path original;
  std::vector<std::string> keys;  // NAME of records 1..65535

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "q7indexbenchXXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    original = dir / "original";
    fs::create_directories(original / "home");
    {
      std::ofstream csv(original / "rows.csv");
      csv << "NAME,AMOUNT,SINCE\n";
      for (int i = 1; i <= kRecords; ++i) {
        keys.push_back(nameOf(i));
        csv << keys.back() << "," << (i * 37 % 100000) / 100.0 << ","
            << 19000101 + (i % 28) + (i % 12) * 100 + (i % 120) * 10000 << "\n";
      }
    }
    const fs::path db = original / "PARTS.DBF";
    mustRun({bin("q7db"), "create", db.string(), "NAME C 30, AMOUNT N 10 2, SINCE D", "--from",
             (original / "rows.csv").string()},
            original);
    fs::remove(original / "rows.csv");
    for (const char* field : {"NAME", "AMOUNT", "SINCE"})
      mustRun({bin("q7db"), "index", db.string(), field,
               (original / (std::string("BY") + field + ".NDX")).string()},
              original);
    std::ofstream(dir / "create.keys") << "CNEWIX{Enter}ENAME{F10}{Esc}";
    std::ofstream(dir / "rebuild.keys") << "UA{Esc}";
    std::ofstream(dir / "esc.keys") << "{Esc}";
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // A fresh copy of the database with the given indexes listed.
  fs::path freshCopy(const std::string& name, const std::vector<std::string>& listed) const {
    const fs::path to = dir / name;
    fs::remove_all(to);
    fs::create_directories(to / "home");
    fs::copy_file(original / "PARTS.DBF", to / "PARTS.DBF");
    for (const std::string& index : listed)
      fs::copy_file(original / (index + ".NDX"), to / (index + ".NDX"));
    std::ofstream(to / "PARTS.DRF", std::ios::binary) << reference(listed);
    return to;
  }
  Run session(const fs::path& work, const std::string& keysFile) const {
    return run({bin("q7"), "--headless", "--keys", (dir / keysFile).string(), "--module", "index",
                "PARTS.DBF"},
               work);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Sorts the keys and writes them as an .NDX file; synced: to the disk before it returns, as
// the record manager writes every index back.
void bulkLoad(benchmark::State& state, bool synced) {
  Fixture& f = fixture();
  const fs::path out = f.dir / "BULK.NDX";
  for (auto _ : state) {
    std::vector<uint32_t> order(kRecords);
    for (uint32_t i = 0; i < kRecords; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const int c = std::memcmp(f.keys[a].data(), f.keys[b].data(), kKeyLength);
      return c != 0 ? c < 0 : a < b;
    });
    q7::engine::NdxEntries entries;
    entries.keys.reserve(static_cast<std::size_t>(kRecords) * kKeyLength);
    entries.recnos.reserve(kRecords);
    for (uint32_t i : order) {
      entries.keys += f.keys[i];
      entries.recnos.push_back(i + 1);
    }
    q7::engine::NdxHeader header;
    q7::engine::makeNdxHeader("NAME", kKeyLength, false, false, header);
    const std::string bytes = q7::engine::buildNdx(header, entries);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (synced && ::fdatasync(fd) != 0))
      state.SkipWithError("cannot write the file");
    ::close(fd);
  }
}

void BulkLoadBaseline(benchmark::State& state) { bulkLoad(state, false); }
void BulkLoadBaselineSynced(benchmark::State& state) { bulkLoad(state, true); }
BENCHMARK(BulkLoadBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BulkLoadBaselineSynced)->Unit(benchmark::kMillisecond)->UseRealTime();

void SessionStartAndReturn(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path work = f.freshCopy("start", {});
  Run last;
  for (auto _ : state) {
    last = f.session(work, "esc.keys");
    if (last.status != 0) state.SkipWithError("the session failed");
  }
  state.counters["maxrss_MB"] = static_cast<double>(last.maxRssKb) / 1024;
}
BENCHMARK(SessionStartAndReturn)->Unit(benchmark::kMillisecond)->UseRealTime();

void CreateIndexSession(benchmark::State& state) {
  Fixture& f = fixture();
  Run last;
  fs::path work;
  for (auto _ : state) {
    state.PauseTiming();
    work = f.freshCopy("create", {});
    state.ResumeTiming();
    last = f.session(work, "create.keys");
    if (last.status != 0) state.SkipWithError("the session failed");
  }
  state.counters["maxrss_MB"] = static_cast<double>(last.maxRssKb) / 1024;
  if (run({bin("q7db"), "check", (work / "NEWIX.NDX").string(), (work / "PARTS.DBF").string()},
          work)
          .status != 0)
    state.SkipWithError("the index made does not check");
}
BENCHMARK(CreateIndexSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void RebuildThreeSession(benchmark::State& state) {
  Fixture& f = fixture();
  Run last;
  fs::path work;
  for (auto _ : state) {
    state.PauseTiming();
    work = f.freshCopy("rebuild", {"BYNAME", "BYAMOUNT", "BYSINCE"});
    state.ResumeTiming();
    last = f.session(work, "rebuild.keys");
    if (last.status != 0) state.SkipWithError("the session failed");
  }
  state.counters["maxrss_MB"] = static_cast<double>(last.maxRssKb) / 1024;
  for (const char* index : {"BYNAME", "BYAMOUNT", "BYSINCE"})
    if (run({bin("q7db"), "check", (work / (std::string(index) + ".NDX")).string(),
             (work / "PARTS.DBF").string()},
            work)
            .status != 0)
      state.SkipWithError("a rebuilt index does not check");
}
BENCHMARK(RebuildThreeSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
