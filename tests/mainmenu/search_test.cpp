// Search lists made from the main menu and by q7db search: the records a condition holds for,
// in walk order, in the database's .SLT file, which the letters, forms and calculations then
// visit exactly, forward and reversed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/session.h"

namespace q7::test {
namespace {

namespace fs = std::filesystem;

// The entries of a search list file.
std::vector<int> entriesOf(const std::string& bytes) {
  std::vector<int> entries;
  if (bytes.size() < 2) return entries;
  const int count =
      static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
  for (int i = 1; i <= count && 2 * i + 1 < static_cast<int>(bytes.size()); ++i)
    entries.push_back(static_cast<unsigned char>(bytes[2 * i]) |
                      (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return entries;
}

// The record numbers, in record order, whose record r (python3-dbfread's) meets the Python
// test.
std::vector<int> oracle(const fs::path& dbf, const std::string& test) {
  const std::string script =
      "import sys, datetime, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], load=True)\n"
      "for n, r in enumerate(t.records, 1):\n"
      "    if " +
      test + ": print(n)\n";
  int status = 0;
  const std::string out = commandOutput(
      "/usr/bin/python3 -c " + shellQuoted(script) + " " + shellQuoted(dbf.string()), &status);
  EXPECT_EQ(status, 0) << out;
  std::vector<int> numbers;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    numbers.push_back(std::stoi(out.substr(at, end - at)));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return numbers;
}

std::vector<int> reversed(std::vector<int> v) { return {v.rbegin(), v.rend()}; }

// The record numbers a run printed, from lines starting with prefix.
std::vector<int> printed(const std::string& listing, const std::string& prefix) {
  std::vector<int> numbers;
  std::size_t at = 0;
  while ((at = listing.find(prefix, at)) != std::string::npos) {
    at += prefix.size();
    numbers.push_back(std::stoi(listing.substr(at, 6)));
  }
  return numbers;
}

bool shows(const Screen& screen, const std::string& text) {
  for (const std::string& row : screen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

const Screen* lastWith(const RunResult& r, const std::string& text) {
  for (auto it = r.screens.rbegin(); it != r.screens.rend(); ++it)
    if (shows(*it, text)) return &*it;
  return nullptr;
}

constexpr const char* kCondition = "BALANCE > 1000 .AND. ACTIVE";
constexpr const char* kOracle = "r['BALANCE'] > 1000 and r['ACTIVE']";

struct SearchSession : ::testing::Test {
  SuiteDir dir;
  fs::path dbf = dir.makeSample();
  fs::path list = dir.root / "CUSTOMER.SLT";

  SearchSession() {
    // A letter of one line: the customer number, so the listing shows which records it
    // printed, in order.
    dir.write("NUMBER.LTR", "No. <CUSTNO>\r\n");
  }
  RunResult q7(const std::string& keys) const {
    return dir.run("q7", {"CUSTOMER.DBF"}, keys.c_str());
  }
  // Search Records from the menu: the condition, the range screen's keys, F10, Enter at the end.
  RunResult search(const std::string& condition, const std::string& rangeKeys = "") const {
    return q7("h" + condition + "{F10}" + rangeKeys + "{F10}{Enter}{Esc}");
  }
};

TEST_F(SearchSession, TheListIsWhatLettersFormsAndCalculationsVisitForwardAndReversed) {
  const RunResult made = search(kCondition);
  ASSERT_EQ(made.status, 0) << made.errors;
  const std::vector<int> expected = oracle(dbf, kOracle);
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(entriesOf(dir.read(list)), expected);
  const Screen* result = lastWith(made, "Records Found");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(trimmed((*result)[5]), "Records Searched : 20");
  EXPECT_EQ(trimmed((*result)[7]), "Records Found    : 8");
  EXPECT_TRUE(shows(*result, "Press Enter to Continue"));
  EXPECT_TRUE(shows(made.screens.back(), "Search List : available"));

  // Letters: F9 and B (the search list, after Record Number), to a listing file.
  for (const auto& [direction, order] :
       {std::pair{"", expected}, std::pair{"{Down}R{Enter}", reversed(expected)}}) {
    fs::remove(dir.root / "Q7.LST");
    const RunResult letters = q7(std::string("fNUMBER{Enter}{F9}B") + direction +
                                 "{F10}F{F10}0{Enter}0{Enter}0{Enter}{F10}{Esc}{Esc}");
    ASSERT_EQ(letters.status, 0) << letters.errors;
    std::vector<int> customers;
    for (int custno : printed(dir.read("Q7.LST"), "No. ")) customers.push_back(custno - 1000);
    EXPECT_EQ(customers, order) << direction;
  }
  // Forms: the default form shows each record's number.
  for (const auto& [direction, order] :
       {std::pair{"", expected}, std::pair{"{Down}R{Enter}", reversed(expected)}}) {
    fs::remove(dir.root / "Q7.LST");
    const RunResult forms = q7(std::string("I{F9}B") + direction + "{F10}F{F10}{Esc}");
    ASSERT_EQ(forms.status, 0) << forms.errors;
    EXPECT_EQ(printed(dir.read("Q7.LST"), "Record Number : "), order) << direction;
  }
  // A calculation changes exactly the listed records.
  const RunResult calc = q7("c{Enter}{Enter}CUSTNO+10000{F10}{F9}B{Down}R{Enter}{F10}{Esc}{Esc}");
  ASSERT_EQ(calc.status, 0) << calc.errors;
  EXPECT_EQ(oracle(dbf, "r['CUSTNO'] > 10000"), expected);
}

TEST_F(SearchSession, QdbSearchWritesTheSameListAsTheMenu) {
  // In record order and in the order of an index, every record or only the unmarked ones.
  dir.q7db({"index", dbf.string(), "UPPER(NAME)", (dir.root / "BYNAME.NDX").string()});
  // The reference file lists it: names at offset 16, 8 characters each; default mode All.
  std::string drf(256, '\0');
  drf.replace(16, 40, "BYNAME" + std::string(34, ' '));
  drf[58] = 1;
  dir.write("CUSTOMER.DRF", drf);
  const char* condition = "UPPER(LEFT(NAME,1)) >= \"M\" .OR. SINCE < CTOD(\"01/01/1988\")";
  struct Case {
    std::string rangeKeys;
    std::vector<std::string> options;
  } cases[] = {
      {"", {"--all"}},
      {"{F9}B", {"--all", "--index", (dir.root / "BYNAME.NDX").string()}},
      {"N", {}},
  };
  for (const Case& c : cases) {
    const RunResult made = search(condition, c.rangeKeys);
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string ours = dir.read(list);
    std::vector<std::string> args = {"search", dbf.string(), condition};
    args.insert(args.end(), c.options.begin(), c.options.end());
    dir.q7db(args);
    EXPECT_EQ(dir.read(list), ours) << c.rangeKeys;
    EXPECT_GT(entriesOf(ours).size(), 2u);
  }
}

// Conditions on each type of field, compared with python3-dbfread's reading of the table.
TEST_F(SearchSession, QdbSearchConditionsOfEveryTypeAgreeWithAnIndependentReader) {
  struct Case {
    const char* condition;
    const char* oracle;
  } cases[] = {
      {"UPPER(LEFT(NAME,1)) = \"M\"", "r['NAME'].upper().startswith('M')"},
      {"BALANCE > 100 .AND. BALANCE <= 2000", "100 < r['BALANCE'] <= 2000"},
      {"SINCE < CTOD(\"06/15/1990\")",
       "r['SINCE'] is not None and r['SINCE'] < datetime.date(1990, 6, 15)"},
      {".NOT. ACTIVE", "not r['ACTIVE']"},
      {"\"Port\" $ CITY", "'Port' in r['CITY']"},
      {"CUSTNO = 0", "False"},
  };
  for (const Case& c : cases) {
    dir.q7db({"search", dbf.string(), c.condition});
    EXPECT_EQ(entriesOf(dir.read(list)), oracle(dbf, c.oracle)) << c.condition;
  }
  // One that is not logical and one that does not compile: status 1 and the reason.
  for (const auto& [condition, reason] :
       {std::pair{"BALANCE + 1", "type error: The condition is not logical (type N)\n"},
        std::pair{"BALANCE >", "parse error: 10 Too few operands/arguments\n"}}) {
    const std::string out = commandOutput(programPath("q7db") + " search " +
                                          shellQuoted(dbf.string()) + " " + shellQuoted(condition));
    EXPECT_EQ(out, reason);
  }
}

TEST_F(SearchSession, AConditionThatIsNotLogicalOrDoesNotCompileIsRefusedOnTheScreen) {
  const RunResult r = q7("hBALANCE + 1{F10}{Bksp*11}BALANCE >{F10}{Esc}{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> messages;
  for (const Screen& s : r.screens)
    if (messages.empty() || messages.back() != trimmed(s[23])) messages.push_back(trimmed(s[23]));
  EXPECT_NE(
      std::find(messages.begin(), messages.end(), "Error : The condition is not logical (type N)"),
      messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Error : Too few operands/arguments"),
            messages.end());
  EXPECT_FALSE(fs::exists(list));
}

TEST_F(SearchSession, NoRecordFoundLeavesNoList) {
  ASSERT_EQ(search(kCondition).status, 0);
  ASSERT_TRUE(fs::exists(list));
  const RunResult r = search("CUSTNO = 0");
  ASSERT_EQ(r.status, 0) << r.errors;
  const Screen* result = lastWith(r, "Records Found");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(trimmed((*result)[7]), "Records Found    : 0");
  EXPECT_EQ(trimmed((*result)[9]), "No records found: there is no search list");
  EXPECT_FALSE(fs::exists(list));
  EXPECT_FALSE(shows(r.screens.back(), "Search List : available"));
}

TEST_F(SearchSession, EscDuringTheWalkLeavesTheListAsItWas) {
  ASSERT_EQ(search(kCondition).status, 0);
  const std::string before = dir.read(list);
  // Esc found by the fourth look at the keyboard: the walk stops before the fourth record.
  const RunResult r = q7("hACTIVE{F10}{F10}{Idle*3}{Ahead}{Esc}{Enter}{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  const Screen* result = lastWith(r, "Records Found");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(trimmed((*result)[5]), "Records Searched : 3");
  EXPECT_EQ(trimmed((*result)[9]), "Search stopped: the search list was not changed");
  EXPECT_EQ(dir.read(list), before);
}

TEST_F(SearchSession, TheLastConditionIsOfferedAgainAndClearDeletesTheList) {
  ASSERT_EQ(search(kCondition).status, 0);
  // F10 takes the condition offered: the same list again.
  const std::string first = dir.read(list);
  fs::remove(list);
  const RunResult again = q7("h{F10}{F10}{Enter}{Esc}");
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(dir.read(list), first);
  const Screen* offered = lastWith(again, "Condition :");
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(trimmed((*offered)[5]).substr(0, 12 + std::string(kCondition).size()),
            std::string("Condition : ") + kCondition);
  // Clear Search List (its L): the list goes, and the menu no longer offers it.
  const RunResult cleared = q7("l{Esc}");
  ASSERT_EQ(cleared.status, 0) << cleared.errors;
  EXPECT_FALSE(fs::exists(list));
  EXPECT_EQ(trimmed(cleared.screens.back()[23]), "Search list cleared");
}

TEST_F(SearchSession, AListMadeHereOverATableThatHasGrownIsOutOfDateAndOneFromElsewhereIsOffered) {
  ASSERT_EQ(search(kCondition).status, 0);
  // The table made again with one more record: the list no longer fits it.
  std::string fields = dir.read(fs::path(Q7_SOURCE_DIR) / "demo" / "customers.fields");
  while (!fields.empty() && (fields.back() == '\n' || fields.back() == '\r')) fields.pop_back();
  dir.write("more.csv", dir.read(fs::path(Q7_SOURCE_DIR) / "demo" / "customers.csv") +
                            "1021,Zoe Zimmer,,,,,,,F,\n");
  dir.q7db({"create", dbf.string(), fields, "--from", (dir.root / "more.csv").string(), "--force"});
  const RunResult stale = q7("fNUMBER{Enter}{F9}{Esc}{Esc}{Esc}{Esc}");
  ASSERT_EQ(stale.status, 0) << stale.errors;
  EXPECT_EQ(trimmed(stale.screens.front()[23]),
            "Search list out of date: made over 20 records, the database has 21");
  const Screen* picker = lastWith(stale, "S e l e c t   P r i m a r y   I n d e x");
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(shows(*picker, "Search List"));
  // The same list written by another tool: nothing is known of it, and it is offered.
  dir.write(list, std::string("\1\0\5\0", 4));
  const RunResult foreign = q7("fNUMBER{Enter}{F9}{Esc}{Esc}{Esc}{Esc}");
  ASSERT_EQ(foreign.status, 0) << foreign.errors;
  EXPECT_NE(trimmed(foreign.screens.front()[23]).rfind("Search list out of date", 0), 0u);
  picker = lastWith(foreign, "S e l e c t   P r i m a r y   I n d e x");
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(shows(*picker, "Search List"));
}

TEST_F(SearchSession, AListThatCannotBeWrittenLeavesTheOldOne) {
  ASSERT_EQ(search(kCondition).status, 0);
  const std::string before = dir.read(list);
  for (const char* fault : {"write:1:ENOSPC@CUSTOMER.SLT", "write:1:KILL@CUSTOMER.SLT"}) {
    SCOPED_TRACE(fault);
    dir.environment = {std::string("Q7_FAULTS=") + fault};
    const RunResult r = search("ACTIVE");
    dir.environment.clear();
    EXPECT_EQ(dir.read(list), before);
    EXPECT_EQ(entriesOf(before), oracle(dbf, kOracle));
    if (std::string(fault).find("KILL") != std::string::npos) {
      EXPECT_EQ(r.status, 128 + 9);
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.errors;
    const Screen* result = lastWith(r, "Records Found");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(trimmed((*result)[9]), "The search list was not written: Disk Full");
  }
  // The next session finds the old list whole and offers it.
  const RunResult next = q7("{Esc}");
  EXPECT_TRUE(shows(next.screens.front(), "Search List : available"));
  EXPECT_EQ(entriesOf(dir.read(list)), oracle(dbf, kOracle));
}

}  // namespace
}  // namespace q7::test
