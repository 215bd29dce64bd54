// Whole sessions on the sample set-up (scripts/demo-files) printing the sample letter and
// the sample form to PDF, read back with poppler's pdftotext and pdfinfo: each page of the
// PDF holds the lines of the same run's listing file, every word in its column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "support/commands.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

// The page grid a PDF page is drawn on: a quarter inch of paper on every side, 66 lines.
constexpr double kMargin = 18.0;
constexpr int kPageLines = 66;

using Page = std::vector<std::string>;  // lines, trailing blanks removed (UTF-8)

void makeDemo(const SuiteDir& dir) {
  int status = -1;
  const std::string out =
      commandOutput("Q7DB=" + shellQuoted(programPath("q7db")) + " " +
                        shellQuoted(std::string(Q7_SOURCE_DIR) + "/scripts/demo-files") + " " +
                        shellQuoted(dir.root.string()) + " 2>&1",
                    &status);
  ASSERT_EQ(status, 0) << out;
}

std::string trimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void dropTrailingEmptyLines(Page& page) {
  while (!page.empty() && page.back().empty()) page.pop_back();
}

// The pages of a listing as a printer prints them: the codes taken out, a page at each form
// feed and after each kPageLines lines, CP437 shown as UTF-8.
std::vector<Page> listingPages(std::string listing, const std::vector<std::string>& codes) {
  for (const std::string& code : codes)
    for (std::size_t at; (at = listing.find(code)) != std::string::npos;)
      listing.erase(at, code.size());
  std::vector<Page> pages(1);
  std::size_t lineStart = 0;
  bool moved = false;
  for (std::size_t i = 0; i <= listing.size(); ++i) {
    const bool end = i == listing.size();
    if (!end && listing[i] != '\n' && listing[i] != '\f') continue;
    std::string line = listing.substr(lineStart, i - lineStart);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lineStart = i + 1;
    if (end || listing[i] == '\f') {
      if (!line.empty()) pages.back().push_back(trimRight(cp437ToUtf8(line)));
      if (!end && (moved || !line.empty())) pages.emplace_back();
      moved = false;
      continue;
    }
    pages.back().push_back(trimRight(cp437ToUtf8(line)));
    moved = true;
    if (pages.back().size() == kPageLines) {
      pages.emplace_back();
      moved = false;
    }
  }
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  for (Page& page : pages) dropTrailingEmptyLines(page);
  return pages;
}

std::string unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                          {"&quot;", "\""}, {"&apos;", "'"},
                                                          {"&#39;", "'"},   {"&amp;", "&"}};
  for (const auto& [entity, ch] : entities)
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), ch);
  return text;
}

std::size_t characters(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The pages of a PDF as pdftotext -bbox places its words: each word put at the line and
// column its box lies in, the column width taken from the word's own box.
std::vector<Page> pdfPages(const fs::path& pdf) {
  int status = -1;
  const std::string boxes =
      commandOutput("pdftotext -bbox " + shellQuoted(pdf.string()) + " -", &status);
  EXPECT_EQ(status, 0);
  const std::regex pageTag(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  const std::regex wordTag(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Page> pages;
  double pitch = 0;
  std::istringstream in(boxes);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, pageTag)) {
      pages.emplace_back();
      pitch = (std::stod(m[2]) - 2 * kMargin) / kPageLines;
    } else if (std::regex_search(line, m, wordTag) && !pages.empty()) {
      const std::string word = unescaped(m[5]);
      const double xMin = std::stod(m[1]), xMax = std::stod(m[3]);
      const double middle = (std::stod(m[2]) + std::stod(m[4])) / 2;
      const double column = (xMax - xMin) / double(characters(word));
      const auto row = static_cast<std::size_t>((middle - kMargin) / pitch);
      const auto col = static_cast<std::size_t>(std::lround((xMin - kMargin) / column));
      Page& page = pages.back();
      if (page.size() <= row) page.resize(row + 1);
      // Columns as characters: the line is kept as one string per column.
      std::vector<std::string> cells;
      for (std::size_t i = 0; i < page[row].size();) {
        std::size_t len = 1;
        while (i + len < page[row].size() &&
               (static_cast<unsigned char>(page[row][i + len]) & 0xC0) == 0x80)
          ++len;
        cells.push_back(page[row].substr(i, len));
        i += len;
      }
      if (cells.size() < col) cells.resize(col, " ");
      cells.resize(col);
      std::string text;
      for (const std::string& cell : cells) text += cell;
      page[row] = text + word;
    }
  }
  for (Page& page : pages) dropTrailingEmptyLines(page);
  return pages;
}

int pdfPageCount(const fs::path& pdf) {
  const std::string info = commandOutput("pdfinfo " + shellQuoted(pdf.string()));
  std::smatch m;
  return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

std::string pdfInfo(const fs::path& pdf, const std::string& what) {
  return commandOutput("pdf" + what + " " + shellQuoted(pdf.string()) + " 2>&1");
}

struct PdfSession : ::testing::Test {
  SuiteDir dir;
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(makeDemo(dir)); }
  void printers(const std::string& text) const { dir.write("home/printers", text); }
  // The demo's escape-code driver in the place of the plain one the demo chooses.
  void escapeCodePrinter() const {
    fs::copy_file(dir.root / "Q7.PTA", dir.root / "Q7.PTB", fs::copy_options::overwrite_existing);
  }
  RunResult run(const std::string& module, const std::string& keys) const {
    return dir.run("q7", {"--module", module, "CUSTOMER.DBF"}, keys.c_str());
  }
  void expectSamePages(const fs::path& pdf, const std::string& listing,
                       const std::vector<std::string>& codes) const {
    const std::vector<Page> expected = listingPages(listing, codes);
    EXPECT_EQ(pdfPageCount(pdf), static_cast<int>(expected.size()));
    const std::vector<Page> got = pdfPages(pdf);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t p = 0; p < got.size(); ++p) {
      ASSERT_EQ(got[p].size(), expected[p].size()) << "page " << p + 1;
      for (std::size_t l = 0; l < got[p].size(); ++l)
        ASSERT_EQ(got[p][l], expected[p][l]) << "page " << p + 1 << " line " << l + 1;
    }
  }
};

const std::vector<std::string> kEscapeCodes = {"\x1b@",
                                               "\x1bP",
                                               "\x1b"
                                               "E",
                                               "\x1b"
                                               "4",
                                               std::string("\x1b-\x01", 3),
                                               std::string("\x1b-\0", 3),
                                               "\x0f",
                                               "\x12"};

// The customer letter and the customer card, each through a PDF printer and to a listing
// file, with the plain driver (pages filled with empty lines) and the escape-code one (form
// feeds, bold): page for page and line for line the same text, every word in its column.
TEST_F(PdfSession, LettersAndFormsPrintTheirListingsPageForPage) {
  struct Case {
    const char* module;
    const char* toPrinter;
    const char* toListing;
  } cases[] = {
      {"letters", "CUSTOMER{Enter}{F10}P{F10}{F10}{F10}", "CUSTOMER{Enter}{F10}F{F10}{F10}"},
      {"forms", "A{F10}P{F10}{F10}", "A{F10}F{F10}"},
  };
  printers("PRN = pdf " + (dir.root / "printed.pdf").string() + "\n");
  for (bool escapeCodes : {false, true}) {
    if (escapeCodes) escapeCodePrinter();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.module) + (escapeCodes ? " escape codes" : " plain"));
      fs::remove(dir.root / "Q7.LST");
      RunResult r = run(c.module, c.toPrinter);
      ASSERT_EQ(r.status, 0) << r.errors;
      r = run(c.module, c.toListing);
      ASSERT_EQ(r.status, 0) << r.errors;
      ASSERT_NO_FATAL_FAILURE(
          expectSamePages(dir.root / "printed.pdf", dir.read("Q7.LST"),
                          escapeCodes ? kEscapeCodes : std::vector<std::string>{}));
      if (escapeCodes && std::string(c.module) == "forms") {
        EXPECT_NE(pdfInfo(dir.root / "printed.pdf", "fonts").find("DejaVuSansMono-Bold"),
                  std::string::npos);
      }
    }
  }
  EXPECT_NE(pdfInfo(dir.root / "printed.pdf", "fonts").find("DejaVuSansMono"), std::string::npos);
  EXPECT_NE(pdfInfo(dir.root / "printed.pdf", "info").find("A4"), std::string::npos);
}

// A listing file named .PDF is a PDF of the listing; CP437 box lines and accented letters
// print as themselves; a printer line may ask for letter paper.
TEST_F(PdfSession, AListingNamedPdfIsAPdfOfTheListing) {
  dir.write("BOX.LTR",
            "<.FILL ->\r\n\xda\xc4\xc4\xc4\xbf <NAME>\r\n\xb3 caf\x82 \xb3 "
            "na\x8bve\r\n\xc0\xc4\xc4\xc4\xd9\r\n");
  printers("PRN = pdf " + (dir.root / "unused.pdf").string() + " Letter\n");
  RunResult r = run("letters", "BOX{Enter}{F10}F{Up}OUT.PDF{F10}{F10}");
  ASSERT_EQ(r.status, 0) << r.errors;
  r = run("letters", "BOX{Enter}{F10}F{F10}{F10}");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_TRUE(fs::exists(dir.root / "OUT.PDF"));
  EXPECT_EQ(dir.read("OUT.PDF").substr(0, 5), "%PDF-");
  ASSERT_NO_FATAL_FAILURE(expectSamePages(dir.root / "OUT.PDF", dir.read("Q7.LST"), {}));
  const Page page = pdfPages(dir.root / "OUT.PDF").at(0);
  EXPECT_NE(std::find(page.begin(), page.end(), "│ café │ naïve"), page.end());
  EXPECT_NE(pdfInfo(dir.root / "OUT.PDF", "info").find("letter"), std::string::npos);
}

// A PDF that cannot be written (the disk is full, or the run is killed while it is written)
// leaves the file printed before as it was; so do Line Feed and Form Feed on the Printer
// Setup screen, which have no paper to move.
TEST_F(PdfSession, AnExistingPdfIsReplacedOnlyWhole) {
  const fs::path pdf = dir.root / "printed.pdf";
  printers("PRN = pdf " + pdf.string() + "\n");
  ASSERT_EQ(run("forms", "A{F10}P{F10}{F10}").status, 0);
  const std::string before = dir.read(pdf);
  ASSERT_EQ(before.substr(0, 5), "%PDF-");
  for (const char* fault :
       {"Q7_FAULTS=write:1:ENOSPC@printed.pdf.q7new", "Q7_FAULTS=write:1:KILL@printed.pdf.q7new"}) {
    SCOPED_TRACE(fault);
    dir.environment = {fault};
    RunResult r = run("forms", "A{F10}P{F10}{F10}{Enter}");
    dir.environment.clear();
    EXPECT_EQ(dir.read(pdf), before);
    if (std::string(fault).find("ENOSPC") != std::string::npos) {
      bool diskFull = false;
      for (const Screen& s : r.screens)
        for (const std::string& row : s)
          diskFull = diskFull || row.find("Disk Full") != std::string::npos;
      EXPECT_TRUE(diskFull);
    }
  }
  run("forms", "A{F10}P{F1}{F2}{F1}");
  EXPECT_EQ(dir.read(pdf), before);
}

}  // namespace
}  // namespace q7::test
