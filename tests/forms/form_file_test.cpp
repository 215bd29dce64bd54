// Reading input form files, the default form, the rows a field covers, formatting one value
// and the local fields.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "expr/equation.h"
#include "forms/form_file.h"
#include "forms/form_value.h"

namespace q7 {
namespace {

ExprTables databaseTables() {
  ExprTables t;
  addField(t, "NAME", 'C', 20, 0);
  addField(t, "PRICE", 'N', 8, 2);
  addField(t, "SINCE", 'D', 8, 0);
  addField(t, "NOTES", 'M', 10, 0);
  t.databaseFieldCount = 4;
  return t;
}

// A form of one page with one local field (TOTAL = PRICE*2, code given as bytes or left out)
// and three fields: NAME stored under a wrong number, TOTAL, and a name the database lacks.
std::string sampleForm(const std::string& codeLines) {
  std::string text =
      "Price list\r\n1\r\nTOTAL\r\n10,78,2\r\nPRICE*2\r\n" + codeLines + "unused\r\n";
  text +=
      "3\r\n1,2,5,9,20,20,0,0\r\nC\r\nNAME\r\n1,3,5,5,10,10,2,2\r\n$\r\nTOTAL\r\n1,4,1,0,5,5,0,"
      "0\r\nN\r\nGONE\r\n";
  text += "1\r\n!Customer:\r\n";
  for (int row = 2; row <= kFormRows; ++row) text += row == 4 ? "+Tail\r\n" : "\r\n";
  text += "3,1,1,2,0,1,1\r\nA header line\r\n";
  return text;
}

TEST(FormFile, ReadsLocalFieldsFieldsPagesAndSettings) {
  const std::string code = compileEquation("PRICE*2", databaseTables()).code;
  std::string bytes;
  // The form file holds code bytes as decimal numbers between commas. Taking them as unsigned char
  // keeps a byte above 127 from being written as a negative number.
  for (unsigned char c : code) bytes += (bytes.empty() ? "" : ",") + std::to_string(c);
  for (const std::string& codeLines :
       {std::to_string(code.size()) + "\r\n" + bytes + "\r\n", std::string("0\r\n")}) {
    // Fresh tables for each round, because reading the form appends TOTAL to them as field 5.
    ExprTables tables = databaseTables();
    FormDefinition form;
    std::string error;
    ASSERT_TRUE(readFormText(sampleForm(codeLines), tables, form, error)) << error;
    EXPECT_EQ(form.title, "Price list");
    ASSERT_EQ(form.localFields.size(), 1u);
    EXPECT_EQ(form.localFields[0].code, code);  // a missing code is compiled from the text
    ASSERT_EQ(lastFieldNumber(tables), 5);
    EXPECT_EQ(tables.fields[5].name, "TOTAL");
    ASSERT_EQ(form.fields.size(), 3u);
    EXPECT_EQ(form.fields[0].fieldNumber, 1);  // found by its name, not its stored number
    EXPECT_EQ(form.fields[1].fieldNumber, 5);
    EXPECT_EQ(form.fields[2].fieldNumber, 0);  // no such field any more
    ASSERT_EQ(form.pages.size(), 1u);
    EXPECT_EQ(form.pages[0].columns[1], 1);
    EXPECT_EQ(form.pages[0].texts[1], "Customer:");
    EXPECT_EQ(form.pages[0].columns[4], 11);
    EXPECT_EQ(form.pages[0].texts[4], "Tail");
    EXPECT_EQ(form.formsPerPage, 3);
    EXPECT_EQ(form.headerLines, std::vector<std::string>{"A header line"});
    EXPECT_TRUE(form.printPageNumbers);
    EXPECT_EQ(form.blankLinesBetweenForms, 2);
    EXPECT_FALSE(form.skipBlankRows);
    EXPECT_TRUE(form.trimToLastRow);
    EXPECT_TRUE(form.printRecordNumber);
  }
}

// A damaged form is refused with where it went wrong and the value it found there, whatever
// its length or content.
TEST(FormFile, DamagedFormsAreRefusedWithTheirLineAndValue) {
  const std::string whole = sampleForm("0\r\n");
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    ExprTables tables = databaseTables();
    FormDefinition form;
    std::string error;
    const bool read = readFormText(whole.substr(0, cut), tables, form, error);
    if (cut == 0) {
      EXPECT_EQ(error, "the file is empty");
    } else if (!read) {
      EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
      EXPECT_EQ(error.find("line 0"), std::string::npos) << error;
    }
  }
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"3\r\n1,2,5", "149\r\n1,2,5", "line 8: the field count 149 is out of range (0 to 148)"},
      {"1,2,5,9,20,20,0,0", "1,23,5,9,20,20,0,0",
       "line 9: field NAME: row 23 is out of range (1 to 22)"},
      {"1,2,5,9,20,20,0,0", "1,2,5,9,20,30,0,0",
       "line 9: field NAME: line width 30 is out of range (1 to 20)"},
      {"1,2,5,9,20,20,0,0", "1,2,5,9,20,20,7,0",
       "line 9: field NAME: justification 7 is out of range (0 to 2)"},
      {"1,2,5,9,20,20,0,0", "1,2,5,9,20,20,0,16",
       "line 9: field NAME: decimals 16 is out of range (0 to 15)"},
      {"1,2,5,9,20,20,0,0", "1,22,70,9,20,20,0,0",
       "line 9: field NAME runs past row 22 of its page"},
      {"1,2,5,9,20,20,0,0", "2,2,5,9,20,20,0,0", "field NAME is on page 2 of a form of 1 pages"},
      {"1,2,5,9,20,20,0,0", "1,2,5,x,20,20,0,0",
       "line 9: the place of field 1: \"x\" is no whole number"},
      {"10,78,2", "10,88,2", "line 4: local field TOTAL: type 88 is none of C, N, D, L"},
      {"10,78,2", "300,78,2", "line 4: local field TOTAL: width 300 is out of range (1 to 254)"},
      {"PRICE*2", "PRICE*", "line 5: local field TOTAL: the equation does not compile"},
      {"PRICE*2", "NAME", "line 5: local field TOTAL: the equation gives a text, not a number"},
      {"!Customer:",
       "\x7F"
       "Customer:",
       "row 1 of page 1: its first character (code 127) is no column"},
      {"3,1,1,2,0,1,1", "3,1,1,1000,0,1,1",
       "blank lines between forms 1000 is out of range (0 to 999)"},
      {"A header line\r\n", "", "line 42: the file ends before header line 1"},
  };
  for (const Case& c : cases) {
    std::string text = whole;
    text.replace(text.find(c.from), c.from.size(), c.to);
    ExprTables tables = databaseTables();
    FormDefinition form;
    std::string error;
    EXPECT_FALSE(readFormText(text, tables, form, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Stored code that does not verify against the fields (an unknown opcode, a constant cut
// short, a field the table lacks or of another type, another result type) is compiled again
// from the equation; when that fails too, the form is refused at the equation's line.
TEST(FormFile, StoredCodeThatDoesNotVerifyIsCompiledAgain) {
  const std::string good = compileEquation("PRICE*2", databaseTables()).code;
  auto lines = [](const std::string& code) {
    std::string bytes;
    for (unsigned char c : code) bytes += (bytes.empty() ? "" : ",") + std::to_string(c);
    return std::to_string(code.size()) + "\r\n" + bytes + "\r\n";
  };
  const std::string field99 = std::string("\xF5N\0\x63", 4) + good.substr(4);
  const std::string nameAsNumber = std::string("\xF5N\0\x01", 4) + good.substr(4);
  const std::string shortPush = good.substr(0, good.size() - 3);
  const std::string garbage = "\x07\x07\x07";
  const std::string date = std::string(
      "\xF5"
      "D\0\x03",
      4);  // SINCE: a date, not a number
  for (const std::string& code : {field99, nameAsNumber, shortPush, garbage, date}) {
    ExprTables tables = databaseTables();
    FormDefinition form;
    std::string error;
    ASSERT_TRUE(readFormText(sampleForm(lines(code)), tables, form, error))
        << error << hexBytes(code);
    EXPECT_EQ(form.localFields[0].code, good) << hexBytes(code);
  }
  ExprTables tables = databaseTables();
  FormDefinition form;
  std::string error;
  std::string text = sampleForm(lines(garbage));
  text.replace(text.find("PRICE*2"), 7, "PRICE*(2");
  EXPECT_FALSE(readFormText(text, tables, form, error));
  EXPECT_EQ(error, "line 5: local field TOTAL: the equation does not compile");
}

TEST(FormFile, RowsAFieldCovers) {
  // With lineWidth equal to length the field is one line that fills its row to column 80 and goes
  // on in column 1. From column 19 there is room for 62 characters, so a length of 140 leaves 78
  // for a second row, while 145 leaves 83 and needs a third.
  struct Case {
    int column, length, lineWidth, rows;
  } cases[] = {
      {61, 100, 100, 2},  // 20 characters on its row, the next 80 from column 1
      {5, 60, 20, 3},     // a box of three rows of 20
      {70, 30, 30, 2},    // 11 on its row, 19 on the next: none is lost
      {19, 140, 140, 2}, {19, 145, 145, 3}, {1, 80, 80, 1}, {1, 81, 81, 2},
  };
  for (const Case& c : cases) {
    FormField f;
    f.column = c.column;
    f.length = c.length;
    f.lineWidth = c.lineWidth;
    EXPECT_EQ(rowsOccupied(f), c.rows) << c.column << " " << c.length;
  }
}

TEST(FormFile, DefaultFormLabelsEveryFieldAndStartsNewPages) {
  ExprTables t;
  // Lengths 62 and 61 lie on either side of the limit: the first is given two rows, the second
  // one.
  addField(t, "WIDE", 'C', 62, 0);
  addField(t, "NARROW", 'C', 61, 0);
  for (int k = 0; k < 20; ++k) addField(t, "F" + std::to_string(k), 'N', 6, 1);
  addField(t, "DAY", 'D', 8, 0);
  addField(t, "NOTES", 'M', 10, 0);
  t.databaseFieldCount = lastFieldNumber(t);
  const FormDefinition form = buildDefaultForm(t);
  ASSERT_EQ(form.fields.size(), 24u);
  // The label takes 18 places, the number in five, the name padded to twelve and a colon, which is
  // why values start in column 19.
  EXPECT_EQ(form.pages[0].texts[1], "    1WIDE        :");
  EXPECT_EQ(form.fields[0].row, 1);
  EXPECT_EQ(form.fields[1].row, 3);  // WIDE took 2 rows
  EXPECT_EQ(form.fields[2].row, 4);  // NARROW 1
  // Rows 4 to 22 hold 19 of the number fields; the 20th starts page 2.
  EXPECT_EQ(form.fields[21].page, 2);
  EXPECT_EQ(form.fields[21].row, 1);
  EXPECT_EQ(form.pages[1].texts[1], "   22F19         :");
  EXPECT_EQ(form.fields[2].column, 19);
  EXPECT_EQ(form.fields[3].justification, 2);
  EXPECT_EQ(form.fields[3].decimals, 1);
  // A stored date has 8 characters, but picture 1 prints it with separators and needs 10.
  EXPECT_EQ(form.fields[22].length, 10);
  EXPECT_EQ(form.fields[22].picture, "1");
  EXPECT_EQ(form.fields[23].length, 60);
  EXPECT_EQ(form.formsPerPage, 1);
  EXPECT_TRUE(form.printPageNumbers && form.trimToLastRow && form.printRecordNumber);
  EXPECT_EQ(form.blankLinesBetweenForms, 2);
}

// A memo flows on down from its row, so the default form puts memo fields after the others:
// none of their lines lands on a field placed below them.
TEST(FormFile, DefaultFormPutsMemoFieldsLast) {
  ExprTables t;
  addField(t, "NOTES", 'M', 10, 0);
  addField(t, "NAME", 'C', 20, 0);
  addField(t, "CITY", 'C', 20, 0);
  t.databaseFieldCount = 3;
  const FormDefinition form = buildDefaultForm(t);
  ASSERT_EQ(form.fields.size(), 3u);
  EXPECT_EQ(form.fields[0].name, "NAME");
  EXPECT_EQ(form.fields[1].name, "CITY");
  EXPECT_EQ(form.fields[2].name, "NOTES");
  EXPECT_EQ(form.fields[2].row, 3);
  EXPECT_EQ(form.pages[0].texts[3], "    1NOTES       :");  // labelled with its own number
}

TEST(FormValue, PicturesByType) {
  const FormatTables tables = defaultFormatTables();
  struct Case {
    char type;
    std::string stored, picture;
    int length, justification, decimals;
    std::string printed;
  } cases[] = {
      {'N', "    0.00", "$B", 10, 2, 2, "          "},
      {'N', "    0.00", "$", 10, 2, 2, "     $0.00"},
      {'N', " 1234.50", ",", 10, 2, 2, "  1,234.50"},
      {'N', "   12.00", "X$", 40, 0, 2, "Twelve and 00/100 Dollars               "},
      {'N', "    7.25", "N*", 8, 2, 2, "****7.25"},
      {'C', "BLUE-GREEN PAINT", "Z", 20, 0, 0, "Blue-green Paint    "},
      {'C', "blue-green PAINT", "W", 20, 0, 0, "Blue-green PAINT    "},
      {'C', "  middle ", "-", 10, 1, 0, "--middle--"},
      {'C', "odd", "", 6, 1, 0, "  odd "},
      {'D', "19860704", "4", 14, 0, 0, "July 4, 1986  "},
      {'D', "19860704", "0", 10, 0, 0, "07/04/1986"},
      {'D', "19860704", "12", 10, 0, 0, "19860704  "},
  };
  for (const Case& c : cases) {
    FormField f;
    f.picture = c.picture;
    f.length = c.length;
    f.lineWidth = c.length;
    f.justification = c.justification;
    f.decimals = c.decimals;
    EXPECT_EQ(formatFormValue(f, c.type, c.stored, tables), c.printed)
        << c.stored << " " << c.picture;
  }
}

TEST(FormValue, LocalFieldsFollowTheDatabaseFields) {
  ExprTables tables = databaseTables();
  FormDefinition form;
  std::string error;
  ASSERT_TRUE(readFormText(sampleForm("0\r\n"), tables, form, error)) << error;
  ExprContext context;
  context.tables = tables;
  std::string image = std::string(20, ' ') + "   12.25" + "19970909" + std::string(10, ' ');
  image.replace(0, 4, "Rose");
  context.record.setImage(image);
  std::vector<bool> failed;
  EXPECT_FALSE(computeLocalFields(form, context, failed));
  ASSERT_EQ(context.record.texts.size(), 6u);
  // Right-justified in the length of the form field that shows it.
  EXPECT_EQ(context.record.texts[5], "     24.50");
  EXPECT_FALSE(failed[5]);
}

// A local field whose equation fails for the record, and one computed from it, are marked as
// not computed; the others are computed as usual.
TEST(FormValue, LocalFieldsThatCannotBeComputed) {
  std::string text = "Failing\r\n4\r\n";
  for (const auto& [name, equation] :
       std::vector<std::pair<std::string, std::string>>{{"RATIO", "100/PRICE"},
                                                        {"ROOT", "SQRT(PRICE-20)"},
                                                        {"TWICE", "ROOT*2"},
                                                        {"HALF", "PRICE/2"}})
    text += name + "\r\n10,78,2\r\n" + equation + "\r\n0\r\n\r\n";
  text += "0\r\n1\r\n";
  for (int row = 1; row <= kFormRows; ++row) text += "\r\n";
  text += "1,0,0,0,0,0,0\r\n";
  ExprTables tables = databaseTables();
  FormDefinition form;
  std::string error;
  ASSERT_TRUE(readFormText(text, tables, form, error)) << error;
  ExprContext context;
  context.tables = tables;
  std::vector<bool> failed;
  for (const auto& [price, expected] : std::vector<std::pair<std::string, std::vector<bool>>>{
           {"   12.25", {false, true, true, false}}, {"    0.00", {true, true, true, false}}}) {
    std::string image = std::string(20, ' ') + price + "19970909" + std::string(10, ' ');
    context.record.setImage(image);
    EXPECT_TRUE(computeLocalFields(form, context, failed));
    EXPECT_EQ(std::vector<bool>(failed.begin() + 5, failed.end()), expected) << price;
  }
}

// The sample database's form: its local fields stand with the bytes their equations compile
// to against the database's fields, and every field is found under its stored number.
TEST(FormFile, TheSampleForm) {
  ExprTables tables;
  for (const auto& [name, type, width, decimals] :
       std::vector<std::tuple<const char*, char, int, int>>{{"CUSTNO", 'N', 5, 0},
                                                            {"NAME", 'C', 24, 0},
                                                            {"COMPANY", 'C', 24, 0},
                                                            {"CITY", 'C', 16, 0},
                                                            {"STATE", 'C', 2, 0},
                                                            {"ZIP", 'C', 5, 0},
                                                            {"SINCE", 'D', 8, 0},
                                                            {"BALANCE", 'N', 10, 2},
                                                            {"ACTIVE", 'L', 1, 0},
                                                            {"NOTES", 'M', 10, 0}})
    addField(tables, name, type, width, decimals);
  tables.databaseFieldCount = 10;
  const ExprTables database = tables;
  std::ifstream in(std::string(Q7_SOURCE_DIR) + "/demo/CUSTOMER.IFA", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  FormDefinition form;
  std::string error;
  ASSERT_TRUE(readFormText(text, tables, form, error)) << error;
  ASSERT_EQ(form.localFields.size(), 2u);
  for (const LocalField& local : form.localFields)
    EXPECT_EQ(local.code, compileEquation(local.equation, database).code) << local.name;
  std::vector<int> numbers;
  for (const FormField& f : form.fields) numbers.push_back(f.fieldNumber);
  EXPECT_EQ(numbers, (std::vector<int>{1, 7, 2, 3, 4, 5, 6, 8, 12, 8, 11, 10}));
  EXPECT_EQ(form.formsPerPage, 2);
}

}  // namespace
}  // namespace q7
