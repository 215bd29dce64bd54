// A whole headless session of the letter module: a 12-line letter with three merge fields
// and one IF, printed for all 65,535 records of a database to a listing file (q7 starts
// q7lettrp, the run, back to q7); against a bare C++ fill of the same letter, which reads
// the same data file and writes the same bytes with one buffered stream. The first
// benchmark checks that both listing files are the same.
//
//   cmake --build build --target bench_letters && build/bench/bench_letters
//
// WholeLetterRun takes the margins screen as it comes (top and bottom margin 6, so every
// letter starts with six empty lines, and ends with a form feed); WholeLetterRunNoMargins
// sets both margins to 0; ContinuousPaperRun also prints with a driver of page length 0, so
// no page is ever ended. The bare fills write the same bytes as the last two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;
constexpr std::size_t kWidth = 72;

constexpr const char* kLetter =
    "Dear <NAME>,\r\n"
    "\r\n"
    "Thank you for your business with us over the last year. We value\r\n"
    "customers in <CITY> very much, and we hope to serve you again.\r\n"
    "<.IF ACTIVE>\r\n"
    "Your account is active, and your balance is $<BALANCE>.\r\n"
    "<.ENDIF>\r\n"
    "\r\n"
    "Please call us at any time if you have questions about your\r\n"
    "account or any of our services.\r\n"
    "\r\n"
    "Sincerely,\r\n";

std::string bin(const std::string& program) { return std::string(Q7_BIN_DIR) + "/" + program; }

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Fixture {
  fs::path dir;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "q7letterbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir = pattern;
    {
      std::ofstream csv(dir / "rows.csv");
      csv << "NAME,CITY,BALANCE,ACTIVE\n";
      for (int i = 1; i <= kRecords; ++i)
        csv << "Customer " << i << ",City " << i % 97 << "," << (i * 37) % 10000 << "."
            << i % 100 / 10 << i % 10 << "," << (i % 3 ? "T" : "F") << "\n";
    }
    run(bin("q7db") + " create " + (dir / "BIG.DBF").string() +
        " 'NAME C 24, CITY C 16, BALANCE N 10 2, ACTIVE L' --from " + (dir / "rows.csv").string() +
        " > /dev/null");
    std::ofstream(dir / "BENCH.LTR", std::ios::binary) << kLetter;
    fs::create_directory(dir / "home");
    // The letter (the only one), the whole range, a listing file, the margins screen.
    std::ofstream(dir / "keys.txt") << "{Enter}{F10}F{F10}{F10}";
    std::ofstream(dir / "keys0.txt") << "{Enter}{F10}F{F10}0{Enter}0{F10}";
    // Printer A: a driver for continuous paper (page length 0), chosen in the configuration
    // of the second home directory.
    fs::create_directory(dir / "continuous");
    std::ofstream(dir / "Q7.PTA")
        << "Continuous\nPRN\n\n\n\n1\n\n0\n\n\n\n\n\n\n\n0,0,0,0,0,0\n0\n";
    std::string cfg = "C:\\";
    cfg.resize(66, ' ');
    cfg += "BIG     ";
    cfg += std::string("\1\0A\0\0", 5);
    cfg.resize(256, '\0');
    std::ofstream(dir / "continuous" / "Q7.CFG", std::ios::binary) << cfg;
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void session(const char* keys, const char* home = "home") const {
    fs::remove(dir / "Q7.LST");
    run("cd " + dir.string() + " && Q7_HOME=" + (dir / home).string() + " " + bin("q7") +
        " --headless --keys " + keys + " --module letters BIG.DBF");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// ---- The bare fill ----

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Greedy filling at the width: a paragraph is cut at its last blank that fits (a word
// longer than the width is cut at the width).
void fill(std::string& out, std::string_view paragraph) {
  while (paragraph.size() > kWidth) {
    std::size_t cut = paragraph.rfind(' ', kWidth);
    if (cut == std::string_view::npos || cut == 0) cut = kWidth;
    std::string_view head = paragraph.substr(0, cut);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    out.append(head).append("\r\n");
    paragraph.remove_prefix(cut);
    while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
  }
  if (!paragraph.empty()) out.append(paragraph).append("\r\n");
}

// The letter for every record of the data file, as a listing file with a form feed after
// each letter when pages are ended.
void bareFill(const fs::path& dbf, const fs::path& listing, bool formFeeds) {
  const std::string data = readFile(dbf);
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(data[at]) |
                                    static_cast<unsigned char>(data[at + 1]) << 8);
  };
  const std::size_t records = u16(4) | u16(6) << 16;
  const std::size_t header = u16(8), length = u16(10);
  std::string out;
  out.reserve(records * 330);
  std::string paragraph;
  for (std::size_t r = 0; r < records; ++r) {
    const std::string_view rec(data.data() + header + r * length, length);
    const std::string_view name = trimmed(rec.substr(1, 24));
    const std::string_view city = trimmed(rec.substr(25, 16));
    const std::string_view balance = trimmed(rec.substr(41, 10));
    const char active = rec[51];
    paragraph.assign("Dear ").append(name).append(",");
    fill(out, paragraph);
    paragraph
        .assign("Thank you for your business with us over the last year. We value customers in ")
        .append(city)
        .append(" very much, and we hope to serve you again.");
    if (active == 'T' || active == 't' || active == 'Y' || active == 'y')
      paragraph.append(" Your account is active, and your balance is $")
          .append(balance)
          .append(".");
    fill(out, paragraph);
    fill(out,
         "Please call us at any time if you have questions about your account or any of our "
         "services.");
    fill(out, "Sincerely,");
    if (formFeeds) out += '\f';
  }
  std::FILE* f = std::fopen(listing.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + listing.string());
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}

void checkSameListing(benchmark::State& state, bool formFeeds) {
  Fixture& f = fixture();
  bareFill(f.dir / "BIG.DBF", f.dir / "BARE.LST", formFeeds);
  if (readFile(f.dir / "Q7.LST") != readFile(f.dir / "BARE.LST"))
    state.SkipWithError("the listing files of the run and the bare fill differ");
}

void WholeLetterRun(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.session("keys.txt");
}
BENCHMARK(WholeLetterRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void WholeLetterRunNoMargins(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.session("keys0.txt");
  checkSameListing(state, true);
}
BENCHMARK(WholeLetterRunNoMargins)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BareFill(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) bareFill(f.dir / "BIG.DBF", f.dir / "BARE.LST", true);
}
BENCHMARK(BareFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void ContinuousPaperRun(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.session("keys0.txt", "continuous");
  checkSameListing(state, false);
}
BENCHMARK(ContinuousPaperRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BareFillContinuous(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) bareFill(f.dir / "BIG.DBF", f.dir / "BARE.LST", false);
}
BENCHMARK(BareFillContinuous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
