// The rows of a form as the run prints them: background text and field values, one-line
// fields running past column 80, boxes, memos flowing down and across pages, the last row
// of a page, and the system codes of form rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "expr/equation.h"
#include "forms/form_codes.h"
#include "forms/form_rows.h"

namespace q7 {
namespace {

const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

ExprTables tables() {
  ExprTables t;
  addField(t, "LONG", 'C', 62, 0);
  addField(t, "NOTES", 'M', 10, 0);
  addField(t, "TAG", 'C', 4, 0);
  t.databaseFieldCount = 3;
  return t;
}

FormField field(int number, int page, int row, int column, int length, int lineWidth) {
  FormField f;
  f.fieldNumber = number;
  f.page = page;
  f.row = row;
  f.column = column;
  f.length = length;
  f.lineWidth = lineWidth;
  f.picture = "N";
  return f;
}

struct Rows {
  ExprTables t = tables();
  FormDefinition form;
  std::map<int, std::string> stored{{1, kLetters}, {2, "0000000001"}, {3, "tag "}};
  std::string memo;
  int memoReads = 0;

  // Every row of every page, as built (trailing blanks removed for reading).
  std::vector<std::string> build() {
    const FormLayout layout = layoutOf(form, t);
    FormValueSource source;
    source.stored = [this](int k) { return stored[k]; };
    source.memo = [this](const std::string&) {
      ++memoReads;
      return memo;
    };
    FormRecord record;
    startFormRecord(layout, source, defaultFormatTables(), record);
    std::vector<std::string> rows;
    for (int page = 1; page <= static_cast<int>(form.pages.size()); ++page)
      for (int row = 1; row <= kFormRows; ++row) {
        std::string line = buildFormRow(layout, source, record, page, row);
        EXPECT_LE(line.size(), 80u);
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
      }
    return rows;
  }
};

TEST(FormRows, FieldsOverBackgroundOnOneLineAndInBoxes) {
  Rows r;
  r.form.pages.resize(1);
  r.form.pages[0].columns[1] = 60;
  r.form.pages[0].texts[1] = "Long:";
  r.form.pages[0].columns[3] = 1;
  r.form.pages[0].texts[3] = "Box:";
  // LONG, 62 characters from column 70: 11 on row 1, the other 51 from column 1 of row 2.
  r.form.fields.push_back(field(1, 1, 1, 70, 62, 62));
  // LONG again as a box of three rows of 20 from column 5.
  r.form.fields.push_back(field(1, 1, 3, 5, 60, 20));
  // TAG written later over the box's second row.
  r.form.fields.push_back(field(3, 1, 4, 10, 4, 4));
  const std::vector<std::string> rows = r.build();
  EXPECT_EQ(rows[0], std::string(59, ' ') + "Long:     " + kLetters.substr(0, 11));
  EXPECT_EQ(rows[1], kLetters.substr(11, 51));
  EXPECT_EQ(rows[2], "Box:" + kLetters.substr(0, 20));
  EXPECT_EQ(rows[3], "    " + kLetters.substr(20, 5) + "tag " + kLetters.substr(29, 11));
  EXPECT_EQ(rows[4], "    " + kLetters.substr(40, 20));
  EXPECT_EQ(rows[5], "");
}

TEST(FormRows, AMemoFlowsDownAndOnToTheNextPage) {
  Rows r;
  r.form.pages.resize(2);
  r.form.pages[0].columns[21] = 1;
  r.form.pages[0].texts[21] = "Row twenty-one, overwritten where the memo runs";
  r.form.fields.push_back(field(2, 1, 20, 10, 60, 20));
  // Lines of at most 20 characters, broken after their last blank; the text ends with the
  // end mark.
  r.memo =
      "one two three four five six seven eight nine ten eleven\r\ntwelve\r\n"
      "thirteen fourteen\x1A";
  const std::vector<std::string> rows = r.build();
  EXPECT_EQ(r.memoReads, 1);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)], "") << i;
  EXPECT_EQ(rows[19], "         one two three four");
  EXPECT_EQ(rows[20], "Row twentfive six seven      here the memo runs");
  EXPECT_EQ(rows[21], "         eight nine ten");
  EXPECT_EQ(rows[22], "         eleven");  // row 1 of page 2
  EXPECT_EQ(rows[23], "         twelve");
  EXPECT_EQ(rows[24], "         thirteen fourteen");
  for (std::size_t i = 25; i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << i;
}

TEST(FormRows, ABlankMemoReferencePrintsNothingAndIsNotRead) {
  Rows r;
  r.stored[2] = std::string(10, ' ');
  r.form.pages.resize(1);
  r.form.fields.push_back(field(2, 1, 1, 1, 60, 60));
  for (const std::string& row : r.build()) EXPECT_EQ(row, "");
  EXPECT_EQ(r.memoReads, 0);
}

TEST(FormRows, TheLastRowOfEachPage) {
  Rows r;
  r.form.trimToLastRow = 1;
  r.form.pages.resize(3);
  r.form.pages[0].columns[5] = 1;
  r.form.pages[0].texts[5] = "text";
  r.form.fields.push_back(field(1, 1, 6, 70, 62, 62));  // rows 6 and 7
  r.form.fields.push_back(field(3, 2, 2, 1, 4, 4));
  // Page 1 ends where LONG ends, page 2 with TAG, page 3 has nothing and prints no rows.
  EXPECT_EQ(layoutOf(r.form, r.t).lastRows, (std::vector<int>{7, 2, 0}));
  // A memo anywhere on the form may flow over any row: every page prints all 22.
  r.form.fields.push_back(field(2, 3, 1, 1, 60, 60));
  EXPECT_EQ(layoutOf(r.form, r.t).lastRows, (std::vector<int>{22, 22, 22}));
  r.form.fields.pop_back();
  r.form.trimToLastRow = 0;
  EXPECT_EQ(layoutOf(r.form, r.t).lastRows, (std::vector<int>{22, 22, 22}));
}

TEST(FormRows, FinishingARow) {
  const StartTime start{"19860704", "14", "05"};
  const FormatTables formats = defaultFormatTables();
  FormCodeValues codes;
  codes.start = &start;
  codes.tables = &formats;
  PrinterDriver driver;
  codes.driver = &driver;
  struct Case {
    std::string row;
    bool skip;
    bool printed;
    std::string result;
  } cases[] = {
      {std::string(80, ' '), true, false, ""},
      {std::string(80, ' '), false, true, ""},
      // Character 127 keeps a row from being left out and prints as a blank.
      {"\x7F" + std::string(79, ' '), true, true, " "},
      {"a\x7F"
       "b\x7F",
       true, true, "a b\x7F"},
      {"text   ", true, true, "text"},
  };
  for (const Case& c : cases) {
    std::string row = c.row;
    EXPECT_EQ(finishFormRow(row, codes, c.skip), c.printed) << c.row;
    if (c.printed) {
      EXPECT_EQ(row, c.result);
    }
  }
}

TEST(FormCodes, OverwriteInsertAndPrinterCodes) {
  const StartTime start{"19860704", "14", "05"};
  const FormatTables formats = defaultFormatTables();
  PrinterDriver driver;
  driver.bCodes = "27,69";
  driver.nCodes = "27,64";
  driver.uCodes = "27,45,1";
  driver.oCodes = "27,45,0";
  driver.iCodes = "33,85";  // the bytes "!U": never taken for a code
  struct Case {
    std::string row;
    int page;
    bool screen;
    std::string result;
  } cases[] = {
      // The date writes over what follows its run; a run's last character picks the form.
      {"Date !D here", 1, false, "Date 07/04/1986"},
      {"On !d4 then", 1, false, "On July 4, 1986"},
      // Page and time in capitals overwrite, in small letters they are inserted.
      {"Page !P. of", 3, false, "Page  3  of"},
      {"Page !p. of", 3, false, "Page  3 of"},
      {"At !T2 sharp", 1, false, "At 14:05harp"},
      {"At !t2 sharp", 1, false, "At 14:05 sharp"},
      {"At !T sharp", 1, false, "At 02:05 pm"},
      // Attributes: capitals leave two blanks, with B, I, U the codes after them, with N
      // and O before; small letters leave nothing.
      {"x!By", 1, false,
       "x  \x1B"
       "Ey"},
      {"x!by", 1, false,
       "x\x1B"
       "Ey"},
      {"x!Ny", 1, false, "x\x1B@  y"},
      {"x!Uu!Ov", 1, false, "x  \x1B-\x01u\x1B-" + std::string(1, '\0') + "  v"},
      {"x!Iy", 1, false, "x  !Uy"},
      {"x!By!by", 1, true, "x  yy"},
      // Codes past column 80 are cut off; a value may run past it.
      {std::string(78, 'x') + "!D4", 1, false, std::string(78, 'x') + "07/04/1986"},
      {std::string(80, 'x') + "!D", 1, false, std::string(80, 'x')},
  };
  for (const Case& c : cases) {
    FormCodeValues codes;
    codes.start = &start;
    codes.tables = &formats;
    codes.driver = &driver;
    codes.pageNumber = c.page;
    codes.toScreen = c.screen;
    std::string row = c.row;
    EXPECT_TRUE(finishFormRow(row, codes, false));
    EXPECT_EQ(row, c.result) << c.row;
  }
}

}  // namespace
}  // namespace q7
