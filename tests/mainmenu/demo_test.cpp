// The sample set-up of scripts/demo, made by scripts/demo-files: its printers do what their
// names say.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

// The demo's directory in the suite directory (its home the runs' Q7_HOME).
void makeDemo(const SuiteDir& dir) {
  int status = -1;
  const std::string out =
      commandOutput("Q7DB=" + shellQuoted(programPath("q7db")) + " " +
                        shellQuoted(std::string(Q7_SOURCE_DIR) + "/scripts/demo-files") + " " +
                        shellQuoted(dir.root.string()) + " 2>&1",
                    &status);
  ASSERT_EQ(status, 0) << out;
}

// The default printer is the plain one: a letter printed from the main menu reaches the
// demo's printed file as text, line ends and page ends only.
TEST(Demo, TheDefaultPrinterPrintsPlainText) {
  SuiteDir dir;
  ASSERT_NO_FATAL_FAILURE(makeDemo(dir));
  // Form Letters, the customer letter, the whole range, the printer, the margins as they are,
  // End of Session, Exit.
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"}, "fCUSTOMER{Enter}{F10}P{F10}{F10}{F10}E");
  ASSERT_EQ(r.status, 0) << r.errors;
  bool setupShown = false;
  for (const Screen& s : r.screens)
    setupShown = setupShown || trimmed(s[5]) == "Printer    : Plain text, no control codes";
  EXPECT_TRUE(setupShown);
  const std::string printed = dir.read("printed.txt");
  ASSERT_NE(printed.find("Dear "), std::string::npos) << printed.substr(0, 400);
  for (unsigned char c : printed)
    ASSERT_TRUE(c >= 32 || c == '\r' || c == '\n' || c == '\f') << "code " << int(c);
}

// A search list made from the main menu, then the customer letter printed over it: exactly the
// listed customers get a letter, in the list's order (the demo's primary index, the name).
TEST(Demo, LettersPrintedOverASearchListGoToItsRecordsOnly) {
  SuiteDir dir;
  ASSERT_NO_FATAL_FAILURE(makeDemo(dir));
  const RunResult r = dir.run("q7", {"CUSTOMER.DBF"},
                              "hBALANCE > 1000 .AND. ACTIVE{F10}{F10}{Enter}"
                              "fCUSTOMER{Enter}{F9}C{F10}P{F10}{F10}{F10}E");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string list = dir.read("CUSTOMER.SLT");
  ASSERT_GE(list.size(), 2u);
  std::vector<std::string> expected;
  for (std::size_t at = 2; at + 1 < list.size(); at += 2)
    expected.push_back("Customer number " +
                       std::to_string(1000 + (static_cast<unsigned char>(list[at]) |
                                              static_cast<unsigned char>(list[at + 1]) << 8)));
  EXPECT_EQ(expected.size(), 8u);
  const std::string printed = dir.read("printed.txt");
  std::vector<std::string> customers;
  for (std::size_t at = 0; (at = printed.find("Customer number ", at)) != std::string::npos;
       at += 16)
    customers.push_back(printed.substr(at, 20));
  EXPECT_EQ(customers, expected);
}

// A driver whose name says plain text has no codes, and only such a driver.
TEST(Demo, EachDriverIsNamedForWhatItDoes) {
  for (const char* name : {"Q7.PTA", "Q7.PTB"}) {
    std::istringstream lines(readFile(fs::path(Q7_SOURCE_DIR) / "demo" / name));
    std::string printerName, line;
    std::getline(lines, printerName);
    bool codes = false;
    for (int number = 2; std::getline(lines, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const bool codeList =
          number == 3 || number == 4 || number == 7 || (number >= 9 && number <= 15);
      codes = codes || (codeList && line.find_first_not_of(' ') != std::string::npos);
    }
    const bool saysPlain = printerName.find("Plain") != std::string::npos;
    EXPECT_NE(saysPlain, codes) << name << ": " << printerName;
  }
}

}  // namespace
}  // namespace q7::test
