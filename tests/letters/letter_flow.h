// Whole letter runs: a small database of four people with a memo field, a printer driver
// whose codes are printable ("{INIT}", "[B]", "[U]", ...), the configuration choosing it,
// and `q7 --headless --module letters` typing a key script; the listing file and the
// screens are read back afterwards.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/session.h"

namespace q7::test {

struct LetterFlow {
  SuiteDir dir;
  RunResult last;

  LetterFlow();
  // The database made again with other rows (CSV with a header line, UTF-8) of the same
  // fields.
  void people(const std::string& rows) const;
  // A file in the data directory, its lines ended by CR LF.
  void letter(const std::string& name, const std::vector<std::string>& lines) const;
  // A file from tests/letters/golden into the data directory.
  void golden(const std::string& name) const;
  // Runs the module with the key script; returns the exit status.
  int run(const std::string& keys);
  // Runs the module with keys typed on standard input: first before, then, once a screen
  // shows text, whileWaiting is called and after is typed. Returns the exit status.
  int runInTwoParts(const std::string& before, const std::string& text,
                    const std::function<void()>& whileWaiting, const std::string& after);
  std::string listing() const { return dir.read("Q7.LST"); }
  // The last screen that shows text (empty when none does).
  Screen screenWith(const std::string& text) const;
  // How many screens show text.
  int screensWith(const std::string& text) const;
};

// The key script that picks a letter by typing its name (the whole range, a listing file,
// and the margins as typed: "2{Enter}2{Enter}3{Enter}50{F10}" top 2, bottom 2, left 3,
// 50 columns; empty for the screen's start values).
std::string toListing(const std::string& letterName, const std::string& margins);
std::string toScreen(const std::string& letterName);
// The margins of the golden listings.
inline constexpr const char* kGoldenMargins = "2{Enter}2{Enter}3{Enter}50{F10}";

std::string row(const Screen& screen, int n);  // row n from 1, trailing blanks removed
std::string title(const Screen& screen);       // row 1 without its blanks around it

}  // namespace q7::test
