/*
 * Checks how codes such as !D, !T and !P inside a text are replaced by the date, the time, the
 * page number or printer code sequences. The fixture fixes the start time at 13:05 on July 4th,
 * 1986, the page at 3 and a driver with known codes, so results can be written out literally. Most
 * cases go through one helper that expands a copy of the text.
 */
#include "output/system_codes.h"

#include <gtest/gtest.h>

namespace q7 {
namespace {

struct SystemCodes : ::testing::Test {
  StartTime start{"19860704", "13", "05"};
  FormatTables tables = defaultFormatTables();
  PrinterDriver driver;
  SystemCodeValues values;

  void SetUp() override {
    // The empty first name lets the month number serve as the index: 7 gives July.
    tables.monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                         "July", "August",  "September", "October", "November", "December"};
    driver.nCodes = "27,80";
    driver.bCodes = "27,69";
    driver.uCodes = "27,45,1";
    // The values hold pointers into the fixture, so the start time, tables and driver must outlive
    // them.
    values.start = &start;
    values.tables = &tables;
    values.driver = &driver;
    values.pageNumber = 3;
  }

  std::string expanded(std::string text) {
    expandSystemCodes(text, values);
    return text;
  }
};

TEST_F(SystemCodes, EachCodeAndItsRun) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Dated !D", "Dated 07/04/1986"},
      {"!d4 at home", "July 4, 1986 at home"},
      {"on !D8 day", "on July 4th, 1986 day"},
      {"(!D9)", "(07/04/1986"},      // the run's last character picks the form: ")" is form 1
      {"on !D8.", "on 07/04/1986"},  // and the full stop is gone with the run
      {"!D2\x0E"
       "end",
       "04/07/1986\x0E"
       "end"},  // character 14 ends the run
      {"Page !P.", "Page  3"},
      {"!p of many", " 3 of many"},
      {"at !T", "at 01:05 pm"},
      {"at !T2 sharp", "at 13:05 sharp"},
      {"no codes here", "no codes here"},
      {"! D and !X stay", "! D and !X stay"},
      {"!N!b!I!O", "<@ 27,80 ><@ 27,69 ><@  ><@  >"},
      {"!Uunder", "<@ 27,45,1 >under"},  // two characters only, no run
  };
  for (const Case& c : cases) EXPECT_EQ(expanded(c.text), c.expected) << c.text;
}

TEST_F(SystemCodes, TheClockForms) {
  struct Case {
    const char* hour;
    const char* minute;
    char selector;
    const char* expected;
  };
  // Selector 2 gives the 24-hour clock and the other selectors shown give the 12-hour one. Hours
  // above 12 lose 12, so 23:01 becomes 11:01 pm, but hour 00 stays 00 and is not turned into 12.
  const Case cases[] = {
      {"12", "00", 'T', "12:00 pm"}, {"00", "30", 'T', "00:30 am"}, {"11", "59", 'x', "11:59 am"},
      {"23", "01", 'T', "11:01 pm"}, {"00", "30", '2', "00:30"},    {"23", "01", '2', "23:01"},
  };
  for (const Case& c : cases) {
    start.hour = c.hour;
    start.minute = c.minute;
    EXPECT_EQ(systemTimeText(start, c.selector), c.expected) << c.hour << c.minute << c.selector;
  }
}

TEST_F(SystemCodes, OnTheScreenPrinterCodesGoAndDatesComeFirst) {
  values.toScreen = true;
  EXPECT_EQ(expanded("!Bbold!N text"), "bold text");
  // Dates are replaced before pages: a date run swallows a "!P" standing right after it.
  EXPECT_EQ(expanded("!D!P x !P"), "07/04/1986 x  3");
}

}  // namespace
}  // namespace q7
