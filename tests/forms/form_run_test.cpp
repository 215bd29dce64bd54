// Whole sessions of the form module (q7 --headless --module forms), with the listing files
// compared byte for byte with golden files: the default form, sheets of several forms with
// boxes, pictures, local fields and system codes, continuous paper, left-out blank rows,
// memos over every row and across pages, the screen's single-page prompt, keys pressed while
// printing to a file, and damaged form files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "expr/equation.h"
#include "forms/session.h"

namespace q7::test {
namespace {

const char* kFields =
    "CUSTNO N 5, NAME C 24, CITY C 16, SINCE D, BALANCE N 10 2, ACTIVE L, NOTES M";
const char* kRows =
    "CUSTNO,NAME,CITY,SINCE,BALANCE,ACTIVE,NOTES\n"
    "1001,Margaret Ashby,Portland,19870312,1250.75,T,\"Prefers delivery on Mondays.\n"
    "Call before noon.\"\n"
    "1002,David Brennan,Eugene,19881104,0.00,T,\n"
    "1003,LUCIA CASTELLANO,SACRAMENTO,19850622,4310.20,F,Large orders every spring.\n"
    "1004,thomas o'neil,boise,,87.50,F,\"Account closed in 1991, kept for history: the "
    "statements of its last three years are in the archive, the rest went to the shredder "
    "when the office moved. Ask the manager before any new order is taken.\"\n"
    "1005,Sandra Dimitrov,Seattle,19891009,-42.10,T,\n";

// The keys from the range screen to a listing file with every default: F10 on the range
// screen, F for the file, F10 on the file screen.
const char* kToListing = "{F10}F{F10}";

ExprTables databaseTables() {
  ExprTables t;
  addField(t, "CUSTNO", 'N', 5, 0);
  addField(t, "NAME", 'C', 24, 0);
  addField(t, "CITY", 'C', 16, 0);
  addField(t, "SINCE", 'D', 8, 0);
  addField(t, "BALANCE", 'N', 10, 2);
  addField(t, "ACTIVE", 'L', 1, 0);
  addField(t, "NOTES", 'M', 10, 0);
  t.databaseFieldCount = 7;
  return t;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A customer card without memo: a title row with the date, the sheet's page number and a
// bold word; the name underlined in capitals of each word; the city in capitals centred
// between dashes; the number filled with stars; the date in words; the balance as money, as
// a box of two rows in words, and blank when zero; two local fields, one stored with its
// compiled bytes and one with its text only; a field whose name the database lacks.
FormFile customerCard() {
  FormFile f;
  f.title = "Customer card";
  const ExprTables tables = databaseTables();
  f.locals.push_back(
      {"INTEREST", 'N', 10, 2, "BALANCE*1.05", compileEquation("BALANCE*1.05", tables).code});
  f.locals.push_back({"TOWN", 'C', 20, 0, "TRIM(CITY)+\" (\"+TRIM(NAME)+\")\"", ""});
  f.texts = {
      {1, 1, 1, "Customer card of !D4              !BDue!n        sheet!p"},
      {1, 2, 1, "Name : !U                         !O    No. :"},
      {1, 3, 1, "City :"},
      {1, 4, 1, "Since:                            Balance :"},
      {1, 5, 1, "In words:"},
      {1, 7, 1, "With interest:"},
      {1, 7, 40, "Town:"},
  };
  f.fields = {
      {1, 2, 10, 2, 24, 24, 0, 0, "Z", "NAME"},     {1, 2, 52, 1, 8, 8, 2, 0, "N*", "CUSTNO"},
      {1, 3, 8, 0, 20, 20, 1, 0, "C-", "CITY"},     {1, 4, 8, 4, 18, 18, 0, 0, "4", "SINCE"},
      {1, 4, 45, 5, 12, 12, 2, 2, "$B", "BALANCE"}, {1, 5, 11, 5, 80, 40, 0, 2, "X$", "BALANCE"},
      {1, 7, 16, 8, 12, 12, 2, 2, ",", "INTEREST"}, {1, 7, 46, 9, 34, 34, 0, 0, "N", "TOWN"},
      {1, 7, 79, 0, 2, 2, 0, 0, "*", "GONE"},
  };
  f.trimToLastRow = 1;
  return f;
}

struct FormRun : ::testing::Test {
  Session s;
  Driver driver;
  void SetUp() override {
    s.create(kFields, kRows);
    driver.reset = "27,64";
    driver.b = "27,69";
    driver.n = "27,70";
    driver.u = "27,45,1";
    driver.o = "27,45,0";
  }
};

TEST_F(FormRun, DefaultFormToAListingFile) {
  driver.pageLength = 60;  // the default form prints on sheets of 66 lines
  driver.ejectType = 0;
  s.printer('A', driver);
  ASSERT_EQ(s.run(kToListing), 0);
  const std::string listing = s.listing();
  expectGolden("default_form.lst", listing);
  const std::vector<std::string> l = lines(listing);
  // Page number, empty line, record number, 22 rows (the memo field prints every row), then
  // empty lines to the end of the sheet of 66 lines.
  ASSERT_GE(l.size(), 67u);
  EXPECT_EQ(l[0], std::string(72, ' ') + "Page 1");
  EXPECT_EQ(l[2], "Record Number : 1 ");
  EXPECT_EQ(l[3], "    1CUSTNO      : 1001");
  EXPECT_EQ(l[66], std::string(72, ' ') + "Page 2");
}

TEST_F(FormRun, ThreeFormsToASheetOfSixtySixLines) {
  driver.ejectType = 0;  // sheets end with empty lines, so each sheet's lines can be counted
  s.printer('A', driver);
  FormFile card = customerCard();
  card.formsPerPage = 3;
  card.blankLines = 2;
  card.printPageNumbers = 1;
  card.printRecordNumber = 1;
  card.headers = {"Customers of the north-west", ""};
  s.form('A', card);
  ASSERT_EQ(s.run(std::string("A") + kToListing), 0);
  const std::string listing = s.listing();
  expectGolden("sheets.lst", listing);
  const std::vector<std::string> l = lines(listing);
  // Sheet 1: page number, empty line, header line, empty line, then three forms of a record
  // line and 7 rows, two empty lines after the first and the second; the sheet is filled to
  // 66 lines and the second starts with its header.
  ASSERT_GE(l.size(), 67u);
  EXPECT_EQ(l[2], "Customers of the north-west");
  EXPECT_EQ(l[4], "Record Number : 1 ");
  EXPECT_EQ(l[14], "Record Number : 2 ");
  EXPECT_EQ(l[24], "Record Number : 3 ");
  for (std::size_t k = 32; k < 66; ++k) EXPECT_EQ(l[k], "") << k;
  EXPECT_EQ(l[66], std::string(72, ' ') + "Page 2");
  EXPECT_EQ(l[70], "Record Number : 4 ");
  EXPECT_EQ(l[80], "Record Number : 5 ");
  // Nothing follows the last form but the reset codes.
  EXPECT_EQ(l.size(), 89u);
  EXPECT_EQ(l.back(), "\x1B@");
}

TEST_F(FormRun, ContinuousPaperEndsNoSheet) {
  driver.pageLength = 0;
  s.printer('A', driver);
  FormFile card = customerCard();
  card.formsPerPage = 3;
  card.blankLines = 2;
  card.printPageNumbers = 1;
  card.headers = {"Customers"};
  s.form('A', card);
  ASSERT_EQ(s.run(std::string("A") + kToListing), 0);
  const std::string listing = s.listing();
  expectGolden("continuous.lst", listing);
  EXPECT_EQ(count(listing, "Page"), 1u);
  EXPECT_EQ(count(listing, "Customers"), 1u);
  EXPECT_EQ(count(listing, "\f"), 0u);
  // Every form, the last one too, is followed by the two empty lines.
  EXPECT_EQ(listing.substr(listing.size() - 8), "\r\n\r\n\r\n\x1B@");
}

TEST_F(FormRun, BlankRowsLeftOut) {
  s.printer('A', driver);
  FormFile f;
  f.texts = {{1, 1, 1, "Row 1"},
             {1, 2, 3, "Row 2"},
             {1, 3, 1, "Row 3"},
             {1, 4, 1, "Row 4"},
             {1, 11, 1, "Row 11 after six empty rows"},
             {1, 12, 1, "\x7F"},
             {1, 13, 1, "Row 13"}};
  f.fields = {{1, 3, 10, 2, 24, 24, 0, 0, "N", "NAME"}, {1, 6, 10, 0, 5, 5, 0, 0, "N", "GONE"}};
  f.skipBlankRows = 1;
  f.formsPerPage = 5;
  f.blankLines = 1;
  s.form('B', f);
  ASSERT_EQ(s.run(std::string("B") + "{F10}F{F10}"), 0);
  const std::string listing = s.listing();
  expectGolden("skip_blank_rows.lst", listing);
  const std::vector<std::string> l = lines(listing);
  ASSERT_GE(l.size(), 8u);
  // Rows 5 to 10 and 14 to 22 print as empty and are left out; the row holding only
  // character 127 prints as a blank; one empty line between forms.
  EXPECT_EQ(l[0], "Row 1");
  EXPECT_EQ(l[2], "Row 3    Margaret Ashby");
  EXPECT_EQ(l[4], "Row 11 after six empty rows");
  EXPECT_EQ(l[5], " ");
  EXPECT_EQ(l[6], "Row 13");
  EXPECT_EQ(l[7], "");
  EXPECT_EQ(l[8], "Row 1");
}

// A memo in the last rows of page 1 of a form of two pages: it flows on into page 2.
FormFile memoForm() {
  FormFile f;
  f.pages = 2;
  f.texts = {{1, 1, 1, "Notes of"}, {1, 20, 1, "Notes:"}, {2, 1, 60, "(page 2)"}};
  f.fields = {{1, 1, 10, 2, 24, 24, 0, 0, "N", "NAME"},
              {1, 20, 8, 7, 30, 30, 0, 0, "N", "NOTES"},
              {2, 22, 50, 2, 24, 24, 2, 0, "N", "NAME"}};
  f.trimToLastRow = 1;
  f.printRecordNumber = 1;
  f.formsPerPage = 2;
  return f;
}

TEST_F(FormRun, AMemoFormPrintsEveryRowOfEveryPage) {
  driver.ejectType = 1;
  s.printer('A', driver);
  s.form('C', memoForm());
  ASSERT_EQ(s.run("C{Enter}{Enter}{Enter}4{F10}F{F10}"), 0);
  const std::string listing = s.listing();
  expectGolden("memo.lst", listing);
  const std::vector<std::string> l = lines(listing);
  // Records 1 to 4: each a record line and 44 rows, though the pages' last text is on rows
  // 20 and 1; the sheet holds two forms, and ends with a form feed at line 65 wherever that
  // falls.
  ASSERT_GE(l.size(), 66u);
  EXPECT_EQ(l[0], "Record Number : 1 ");
  EXPECT_EQ(l[1], "Notes of Margaret Ashby");
  EXPECT_EQ(l[20], "Notes: Prefers delivery on Mondays.");
  EXPECT_EQ(l[21], "       Call before noon.");
  EXPECT_EQ(l[23], std::string(59, ' ') + "(page 2)");
  EXPECT_EQ(l[44], std::string(59, ' ') + "Margaret Ashby");
  EXPECT_EQ(l[45], "Record Number : 2 ");
  EXPECT_EQ(l[63], "");    // record 2's row 18, line 64 of the sheet
  EXPECT_EQ(l[64], "\f");  // its row 19 starts the next sheet
  EXPECT_EQ(l[65], "Notes:");
  // Record 4's note runs from row 20 of page 1 into page 2, under the page's own text.
  const std::size_t four = std::find(l.begin(), l.end(), "Record Number : 4 ") - l.begin();
  ASSERT_LT(four + 25, l.size());
  EXPECT_EQ(l[four + 20], "Notes: Account closed in 1991, kept");
  EXPECT_EQ(l[four + 22], "       of its last three years are");
  EXPECT_EQ(l[four + 23],
            "       in the archive, the rest went" + std::string(23, ' ') + "(page 2)");
  EXPECT_EQ(l[four + 24], "       to the shredder when the");
  EXPECT_EQ(l[four + 27], "       taken.");
  EXPECT_EQ(l[four + 28], "");
}

// A memo of 40 lines from row 2 of a one-page form: rows 2 to 22 hold 21 of its lines, the
// other 19 follow below the form in the memo's column, over onto the next sheet.
TEST(FormMemo, ALongMemoGoesOnPastTheFormsLastRow) {
  Session s;
  std::string memo;
  for (int i = 1; i <= 40; ++i)
    memo += (i > 1 ? "\n" : "") + std::string("Memo line ") + std::to_string(i);
  s.create("NAME C 10, NOTES M", "NAME,NOTES\nFirst,\"" + memo + "\"\nSecond,\"" + memo + "\"\n");
  Driver driver;
  driver.ejectType = 1;
  s.printer('A', driver);
  FormFile f;
  f.texts = {{1, 1, 1, "Notes of"}};
  f.fields = {{1, 1, 10, 1, 10, 10, 0, 0, "N", "NAME"}, {1, 2, 5, 2, 30, 20, 0, 0, "N", "NOTES"}};
  f.printRecordNumber = 1;
  f.blankLines = 1;
  f.formsPerPage = 2;
  s.form('A', f);
  ASSERT_EQ(s.run(std::string("A") + kToListing), 0);
  const std::string listing = s.listing();
  expectGolden("long_memo.lst", listing);
  const std::vector<std::string> l = lines(listing);
  ASSERT_GE(l.size(), 84u);
  EXPECT_EQ(l[0], "Record Number : 1 ");
  EXPECT_EQ(l[1], "Notes of First");
  EXPECT_EQ(l[2], "    Memo line 1");
  EXPECT_EQ(l[22], "    Memo line 21");
  EXPECT_EQ(l[23], "    Memo line 22");  // below the form's last row
  EXPECT_EQ(l[41], "    Memo line 40");
  EXPECT_EQ(l[42], "");
  EXPECT_EQ(l[43], "Record Number : 2 ");
  // The second memo runs over the end of the sheet, line 64, and on at the top of the next.
  EXPECT_EQ(l[63], "    Memo line 19");
  EXPECT_EQ(l[64], "\f    Memo line 20");
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(count(listing, "Memo line " + std::to_string(i) + "\r\n"), 2u) << i;
}

// Local fields that cannot be computed for a record (a division by a zero balance, the root
// of a negative one, and a field computed from that) print as stars in their length; the run
// says at its end how many records have such fields.
TEST_F(FormRun, AValueThatCannotBeComputedPrintsStarsAndIsCounted) {
  s.printer('A', driver);
  FormFile f;
  f.locals.push_back({"RATIO", 'N', 10, 2, "1000/BALANCE", ""});
  f.locals.push_back({"ROOT", 'N', 8, 2, "SQRT(BALANCE)", ""});
  f.locals.push_back({"TWICE", 'N', 8, 2, "ROOT*2", ""});
  f.texts = {{1, 1, 1, "Ratio                        Root                Twice"}};
  f.fields = {{1, 1, 10, 8, 10, 10, 2, 2, "N", "RATIO"},
              {1, 1, 35, 9, 8, 8, 2, 2, "$B", "ROOT"},
              {1, 1, 56, 10, 8, 8, 2, 2, "N", "TWICE"}};
  f.printRecordNumber = 1;
  f.formsPerPage = 10;
  f.trimToLastRow = 1;
  s.form('A', f);
  ASSERT_EQ(s.run(std::string("A") + kToListing + "{Enter}"), 0);
  const std::string listing = s.listing();
  expectGolden("stars.lst", listing);
  const std::vector<std::string> l = lines(listing);
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[1], "Ratio          0.80          Root   $35.37       Twice    70.74");
  EXPECT_EQ(l[3], "Ratio    **********          Root                Twice     0.00");
  EXPECT_EQ(l[9], "Ratio        -23.75          Root ********       Twice ********");
  const std::vector<std::string> dumps = s.dumps();
  ASSERT_GE(dumps.size(), 2u);
  EXPECT_NE(dumps[dumps.size() - 2].find(
                "\n2 records have a field that could not be computed, printed as stars"),
            std::string::npos)
      << dumps[dumps.size() - 2];
}

// A sheet on which nothing but its header was printed is not ended: a record whose form
// prints nothing (its only row blank and left out) leaves no sheet with only "Page 2" on it.
// With eject type 2 (sheets fed by hand) a listing file is not paused for: it has no sheets.
TEST(FormSheets, NoSheetWithNothingButItsHeader) {
  Session s;
  s.create("NAME C 10", "NAME\nAnna\n\nBert\n");
  FormFile f;
  f.fields = {{1, 1, 1, 1, 10, 10, 0, 0, "N", "NAME"}};
  f.skipBlankRows = 1;
  f.printPageNumbers = 1;
  f.trimToLastRow = 1;
  const std::string page = std::string(72, ' ') + "Page ";
  for (const int ejectType : {1, 2}) {
    Driver driver;
    driver.ejectType = ejectType;
    driver.pageLength = 8;
    s.printer('A', driver);
    s.form('A', f);
    ASSERT_EQ(s.run(std::string("A") + kToListing + (ejectType == 2 ? "Y" : "")),
              0);  // Y: overwrite
    const std::string end =
        ejectType == 1 ? "\f" : "\r\n\r\n\r\n\r\n\r\n";  // type 2 fills the sheet
    EXPECT_EQ(s.listing(), page + "1\r\n\r\nAnna\r\n" + end + page + "2\r\n\r\nBert\r\n")
        << ejectType;
    for (const std::string& dump : s.dumps()) EXPECT_EQ(dump.find("Next Sheet"), std::string::npos);
  }
}

TEST_F(FormRun, TheScreenStopsAfterEveryPageUntilEnter) {
  s.form('C', memoForm());
  // Record 1's two pages: the blank key keeps stopping, Enter prints the rest straight on.
  ASSERT_EQ(s.run("C{F10}S{Space}{Enter}{Enter}"), 0);
  const std::vector<std::string> dumps = s.dumps();
  const std::string prompt = "SPACESingle page  RETURNCancel single-step    EscAbort";
  std::vector<std::size_t> prompts;
  for (std::size_t k = 0; k < dumps.size(); ++k)
    if (dumps[k].find(prompt) != std::string::npos) prompts.push_back(k);
  ASSERT_EQ(prompts.size(), 2u);
  // After page 1 the screen shows the memo's start, after page 2 the page's own text.
  EXPECT_NE(dumps[prompts[0]].find("Notes: Prefers delivery on Mondays."), std::string::npos);
  EXPECT_NE(dumps[prompts[1]].find("(page 2)"), std::string::npos);
  // The prompt is the last row; the next wait is the end of the range.
  const std::string end = dumps[prompts[1] + 1];
  EXPECT_NE(end.find("\n" + std::string(19, ' ') + "Press Enter to Continue"), std::string::npos);
  EXPECT_NE(end.find("\n" + std::string(58, ' ') + "Sandra Dimitrov "), std::string::npos) << end;
  EXPECT_EQ(end.find(prompt), std::string::npos);
  EXPECT_NE(dumps.back().find("L o a d i n g   M a i n   M e n u"), std::string::npos);
}

TEST_F(FormRun, KeysWhilePrintingToAFileDoNothingButEsc) {
  s.printer('A', driver);
  s.form('A', customerCard());
  // Every record is looked for a key before it is read, and every form page after it is
  // printed: "x" comes at the first page's look, "y" at record 2's, Esc at record 3's.
  ASSERT_EQ(s.run(std::string("A") + kToListing + "{Idle}{Ahead}x{Ahead}y{Idle}{Ahead}{Esc}"), 0);
  const std::string listing = s.listing();
  expectGolden("stopped.lst", listing);
  EXPECT_EQ(count(listing, "Customer card of"), 2u);
  for (const std::string& dump : s.dumps()) EXPECT_EQ(dump.find("Single page"), std::string::npos);
  const std::vector<std::string> dumps = s.dumps();
  EXPECT_NE(dumps.back().find("L o a d i n g   M a i n   M e n u"), std::string::npos);
}

TEST_F(FormRun, TheSinglePagePromptComesOnlyOnceThePageIsOnThePrinter) {
  s.printer('A', driver);
  s.write("home/printers", "PRN = file " + s.path("printed.txt") + "\n");
  s.form('A', customerCard());
  ASSERT_EQ(s.run(std::string("A") + kToListing), 0);
  const std::string listing = s.listing();
  const std::size_t firstSheet = listing.find('\f');
  ASSERT_NE(firstSheet, std::string::npos);
  // A key while printing brings up the prompt after the first page; the key script runs out
  // there, which ends the program without closing the printer: what it holds is what was
  // written when the prompt came.
  ASSERT_EQ(s.run("A{F10}P{F10}{Idle}{Ahead}x"), 3);
  EXPECT_NE(s.dumps().back().find("SPACESingle page"), std::string::npos);
  EXPECT_EQ(s.read("printed.txt"), listing.substr(0, firstSheet));
}

TEST_F(FormRun, SingleSheetsOnThePrinterAndEscAtThePause) {
  s.printer('A', driver);
  s.write("home/printers", "PRN = file " + s.path("printed.txt") + "\n");
  FormFile card = customerCard();
  card.formsPerPage = 2;
  card.printRecordNumber = 1;
  s.form('A', card);
  // Printer, single sheets Y, F10 prints; the pause before the second sheet takes Esc, and
  // the End of Session screen F10.
  ASSERT_EQ(s.run("A{F10}PY{F10}{Esc}{F10}"), 0);
  const std::string printed = s.read("printed.txt");
  EXPECT_NE(printed.find("Record Number : 2 "), std::string::npos);
  EXPECT_EQ(printed.find("Record Number : 3 "), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 2), "\x1B@");  // the reset codes: the run was closed
  const std::vector<std::string> dumps = s.dumps();
  ASSERT_GE(dumps.size(), 3u);
  EXPECT_NE(dumps[dumps.size() - 3].find("Any KeyNext Sheet"), std::string::npos);
  EXPECT_NE(dumps[dumps.size() - 2].find("E n d   o f   S e s s i o n"), std::string::npos);
  EXPECT_NE(dumps.back().find("L o a d i n g   M a i n   M e n u"), std::string::npos);
}

TEST_F(FormRun, EscGoesBackAStep) {
  s.form('A', customerCard());
  // The range screen's Esc leads back to the form picker, whose Esc leaves the module.
  ASSERT_EQ(s.run("A{Esc}{Esc}"), 0);
  const std::vector<std::string> dumps = s.dumps();
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_NE(dumps[0].find("I n p u t   F o r m"), std::string::npos);
  EXPECT_NE(dumps[1].find("P r i n t   F o r m :   R a n g e"), std::string::npos);
  EXPECT_NE(dumps[2].find("I n p u t   F o r m"), std::string::npos);
  EXPECT_NE(dumps[3].find("L o a d i n g   M a i n   M e n u"), std::string::npos);
  // The destination menu's Esc leads back to the range screen.
  ASSERT_EQ(s.run("A{F10}{Esc}{Esc}{Esc}"), 0);
  EXPECT_NE(s.dumps()[2].find("P r i n t   F o r m :  P r i n t   D e s t i n a t i o n"),
            std::string::npos);
  EXPECT_NE(s.dumps()[3].find("P r i n t   F o r m :   R a n g e"), std::string::npos);
}

TEST_F(FormRun, ThePrimaryIndexIsPutBackAfterTheRun) {
  s.index("UPPER(NAME)", "BYNAME");
  s.printer('A', driver);
  // From the main menu: Input Forms (I), F9 and the index, the default form to a listing file;
  // back at the main menu Input Forms again shows record number order.
  ASSERT_EQ(s.run("I{F9}B{F10}F{F10}I{Esc}E", true), 0);
  const std::string listing = s.listing();
  std::vector<std::string> order;
  for (const std::string& line : lines(listing))
    if (line.rfind("Record Number : ", 0) == 0) order.push_back(line.substr(16));
  EXPECT_EQ(order, (std::vector<std::string>{"2 ", "3 ", "1 ", "5 ", "4 "}));
  std::vector<std::string> ranges;
  for (const std::string& dump : s.dumps())
    if (dump.find("R a n g e") != std::string::npos) ranges.push_back(dump);
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_NE(ranges[1].find("Primary Index : UPPER(NAME)"), std::string::npos);
  EXPECT_NE(ranges[2].find("Primary Index : Record Number"), std::string::npos);
}

TEST_F(FormRun, ADamagedFormIsAMessage) {
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"1,2,10,2,24,24,0,0", "1,22,70,2,24,24,0,0",
       "CUSTOMER.IFA: line 16: field NAME runs past row 22 of its page"},
      {"TRIM(CITY)", "TRIM(CITY",
       "CUSTOMER.IFA: line 12: local field TOWN: the equation does not compile"},
      {"Customer card\r\n", "Customer card\r\n999\r\n",
       "CUSTOMER.IFA: line 2: the local field count 999 is out of range (0 to 141)"},
  };
  for (const Case& c : cases) {
    std::string text = customerCard().text();
    text.replace(text.find(c.from), c.from.size(), c.to);
    s.write("CUSTOMER.IFA", text);
    ASSERT_EQ(s.run("A{Enter}"), 0);
    const std::vector<std::string> dumps = s.dumps();
    ASSERT_GE(dumps.size(), 3u);
    EXPECT_NE(dumps[0].find("A..       Customer card"), std::string::npos);
    const std::string& message = dumps[1];
    EXPECT_NE(message.find("\n" + c.message), std::string::npos) << message;
    EXPECT_NE(message.find("Press Enter to Continue"), std::string::npos);
    EXPECT_EQ(dumps.size(), 3u);  // then the session's exit
  }
  // An empty file is no line of it; a message longer than the row goes on to the row above,
  // broken at a blank, and nothing of it is cut off.
  s.write("CUSTOMER.IFA", "");
  ASSERT_EQ(s.run("A{Enter}"), 0);
  EXPECT_NE(s.dumps()[1].find("\nCUSTOMER.IFA: the file is empty"), std::string::npos)
      << s.dumps()[1];
  std::string text = customerCard().text();
  text.replace(text.find("INTEREST\r\n10,"), 13, "INTERESTRATEFIELD\r\n-9223372036854775807,");
  s.write("CUSTOMER.IFA", text);
  ASSERT_EQ(s.run("A{Enter}"), 0);
  const std::string shown = s.dumps()[1];
  EXPECT_NE(
      shown.find(
          "\nCUSTOMER.IFA: line 4: local field INTERESTRA...: width -9223372036854775807 is  \n"
          "out of range (1 to 254)"),
      std::string::npos)
      << shown;
  // A form the reader cuts short anywhere is refused the same way, never taken.
  const std::string whole = customerCard().text();
  for (std::size_t cut : {std::size_t{5}, whole.size() / 3, whole.size() - 40}) {
    s.write("CUSTOMER.IFA", whole.substr(0, cut));
    ASSERT_EQ(s.run("A{Enter}"), 0);
    EXPECT_NE(s.dumps()[1].find("the file ends before"), std::string::npos) << cut;
  }
}

}  // namespace
}  // namespace q7::test
