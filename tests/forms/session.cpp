/*
 * Writes the input files of a form session as CR LF text, runs q7 over them with typed keys and
 * compares texts with golden files. The database must be created before it is indexed, since index
 * hands the same DBF to q7db; printer and form only write files, in either order, before run. run
 * keeps its result in last, where dumps finds it, so dumps describes the latest run. expectGolden
 * needs no session.
 */
#include "forms/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace q7::test {

namespace fs = std::filesystem;

namespace {

const std::string kCrLf = "\r\n";

std::string numbers(std::initializer_list<int> values) {
  std::string line;
  for (int v : values) line += (line.empty() ? "" : ",") + std::to_string(v);
  return line + kCrLf;
}

}  // namespace

std::string Driver::text() const {
  const std::string lines[] = {
      name,       device,
      init,       reset,
      "",         std::to_string(ejectType),
      ejectCodes, "0",
      n,          b,
      i,          u,
      o,          "",
      "",         std::to_string(leftMargin) + "," + std::to_string(pageLength) + ",0,0,0,0",
      "0"};
  std::string out;
  for (const std::string& l : lines) out += l + kCrLf;
  return out;
}

std::string FormFile::text() const {
  std::string out = title + kCrLf + std::to_string(locals.size()) + kCrLf;
  for (const Local& l : locals) {
    // The type goes out as its character code: 'N' becomes 78.
    out += l.name + kCrLf + numbers({l.width, l.type, l.decimals}) + l.equation + kCrLf;
    out += std::to_string(l.code.size()) + kCrLf;
    // 23 bytes give lines of 10, 10 and 3 numbers, empty code gives none. The unsigned cast keeps
    // bytes above 127 from coming out negative.
    for (std::size_t at = 0; at < l.code.size(); at += 10) {
      std::string line;
      for (std::size_t k = at; k < l.code.size() && k < at + 10; ++k)
        line += (line.empty() ? "" : ",") + std::to_string(static_cast<unsigned char>(l.code[k]));
      out += line + kCrLf;
    }
    out += kCrLf;
  }
  out += std::to_string(fields.size()) + kCrLf;
  for (const Field& f : fields)
    out += numbers({f.page, f.row, f.column, f.number, f.length, f.lineWidth, f.justification,
                    f.decimals}) +
           f.picture + kCrLf + f.name + kCrLf;
  out += std::to_string(pages) + kCrLf;
  for (int page = 1; page <= pages; ++page)
    for (int row = 1; row <= 22; ++row) {
      std::string line;
      for (const Text& t : texts)
        if (t.page == page && t.row == row)
          line = std::string(1, static_cast<char>(t.column + 32)) + t.text;
      out += line + kCrLf;
    }
  out += numbers({formsPerPage, static_cast<int>(headers.size()), printPageNumbers, blankLines,
                  skipBlankRows, trimToLastRow, printRecordNumber});
  for (const std::string& h : headers) out += h + kCrLf;
  return out;
}

void Session::create(const std::string& fields, const std::string& csv) const {
  write("rows.csv", csv);
  suite.q7db({"create", path(database + ".DBF"), fields, "--from", path("rows.csv")});
}

void Session::index(const std::string& equation, const std::string& name) const {
  suite.q7db({"index", path(database + ".DBF"), equation, path(name + ".NDX")});
  // Index names at offset 16 (8 characters each), the primary index at 56, the default
  // mode at 58.
  std::string drf(256, '\0');
  // Padding to exactly 40 keeps the record at 256 bytes after the replace.
  std::string listed = name;
  listed.resize(40, ' ');
  drf.replace(16, 40, listed);
  drf[58] = 1;
  write(database + ".DRF", drf);
}

void Session::printer(char letter, const Driver& driver) const {
  write(std::string("Q7.PT") + letter, driver.text());
  // Q7.CFG: data drive (2), data path (64), database name (8), help line (2), printer letter
  // (1), snow setting (2), the rest of the 256 bytes NUL.
  std::string cfg = "C:\\";
  // "C:" fills the drive and the backslash begins the path; blanks fill up to 2 + 64 bytes.
  cfg.resize(66, ' ');
  std::string name = database;
  name.resize(8, ' ');
  // The explicit length keeps the NUL, at which a plain literal would end. The letter thus lands
  // at offset 76.
  cfg += name + std::string("\x01\x00", 2) + letter;
  cfg.resize(256, '\0');
  write("home/Q7.CFG", cfg);
}

void Session::form(char letter, const FormFile& form) const {
  write(database + ".IF" + letter, form.text());
}

int Session::run(const std::string& keys, bool mainMenu) const {
  std::vector<std::string> args;
  if (!mainMenu) args = {"--module", "forms"};
  args.push_back(database + ".DBF");
  last = suite.run("q7", args, keys.c_str());
  return last.status;
}

std::vector<std::string> Session::dumps() const {
  std::vector<std::string> out;
  for (const Screen& screen : last.screens) {
    std::string text;
    for (const std::string& row : screen) text += (text.empty() ? "" : "\n") + row;
    out.push_back(text);
  }
  return out;
}

void expectGolden(const std::string& name, const std::string& text) {
  const fs::path file = fs::path(Q7_SOURCE_DIR) / "tests" / "forms" / "golden" / name;
  // Being set is enough, even to an empty value; nothing is compared then.
  if (std::getenv("Q7_UPDATE_GOLDEN")) {
    std::ofstream(file, std::ios::binary) << text;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(in) << "no golden file " << file;
  const std::string golden(std::istreambuf_iterator<char>(in), {});
  if (golden == text) return;
  std::size_t at = 0;
  while (at < golden.size() && at < text.size() && golden[at] == text[at]) ++at;
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                   golden.begin(), golden.begin() + static_cast<long>(at), '\n'));
  // Both excerpts start up to 20 bytes early, in the part they share; PrintToString makes CR and
  // LF visible.
  ADD_FAILURE() << name << " differs from byte " << at << " (line " << line << "): golden "
                << golden.size() << " bytes, printed " << text.size() << " bytes\n"
                << "golden:  " << testing::PrintToString(golden.substr(at > 20 ? at - 20 : 0, 60))
                << "\n"
                << "printed: " << testing::PrintToString(text.substr(at > 20 ? at - 20 : 0, 60));
}

}  // namespace q7::test
