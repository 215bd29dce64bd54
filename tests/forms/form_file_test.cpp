// Reading input form files, the default form, the rows a field covers, formatting one value
// and the local fields.
#include <gtest/gtest.h>

#include <string>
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
  // The three numbers of a local field are its length, its type as a character code (78 is N) and
  // its decimals.
  std::string text = "Price list\r\n1\r\nTOTAL\r\n10,78,2\r\nPRICE*2\r\n" + codeLines + "unused\r\n";
  // Each field is a line of eight numbers, then its picture and its name. The numbers are page,
  // row, column, stored field number, length, line width, justification and decimals.
  text += "3\r\n1,2,5,9,20,20,0,0\r\nC\r\nNAME\r\n1,3,5,5,10,10,2,2\r\n$\r\nTOTAL\r\n1,4,1,0,5,5,0,0\r\nN\r\nGONE\r\n";
  text += "1\r\n!Customer:\r\n";
  // A page has one line for each of its rows, empty where the row has no text. The first character
  // gives the column as its code less 32: ! is 33 and means column 1, + is 43 and means column 11.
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

// A damaged form is refused with where it went wrong, whatever its length or content.
TEST(FormFile, DamagedFormsAreRefusedWithTheirLine) {
  // With a code count of 0 the reader has to compile the equation text, which the PRICE* case
  // below relies on.
  const std::string whole = sampleForm("0\r\n");
  // A cut near the end may still leave a readable form, so success is not ruled out; a refusal
  // must begin with the line it stopped at.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    ExprTables tables = databaseTables();
    FormDefinition form;
    std::string error;
    const bool read = readFormText(whole.substr(0, cut), tables, form, error);
    if (!read) {
      EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
  }
  // From column 70 eleven characters fit up to column 80, so a field of 20 in row 22 would need
  // row 23. Type 88 is the letter X. Character 127 would mean column 95. Its literal is split
  // because the C of Customer is a hex digit and would be read into the escape.
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"3\r\n1,2,5", "149\r\n1,2,5", "the field count 149 is out of range"},
      {"1,2,5,9,20,20,0,0", "1,23,5,9,20,20,0,0", "outside the form"},
      {"1,2,5,9,20,20,0,0", "1,22,70,9,20,20,0,0", "field NAME runs past row 22 of its page"},
      {"1,2,5,9,20,20,0,0", "2,2,5,9,20,20,0,0", "field NAME is on page 2 of a form of 1 pages"},
      {"1,2,5,9,20,20,0,0", "1,2,5,x,20,20,0,0", "a whole number is expected, not \"x\""},
      {"10,78,2", "10,88,2", "type 88 is none of C, N, D, L"},
      {"PRICE*2", "PRICE*", "the equation does not compile"},
      {"!Customer:", "\x7F" "Customer:", "the column character is out of range"},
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

TEST(FormValue, PicturesByType) {
  const FormatTables tables = defaultFormatTables();
  // B blanks a zero that $ alone prints as $0.00. Z lowers the letters and raises those after a
  // blank but not after a hyphen; W raises the first letter and leaves the rest. Stored text is
  // trimmed before it is centred, and an odd spare place goes to the left: odd in 6 gets two
  // blanks before and one after. Date picture 12 prints the stored digits, unlike formatDate,
  // where 12 gives the text of form 1.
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
    EXPECT_EQ(formatFormValue(f, c.type, c.stored, tables), c.printed) << c.stored << " " << c.picture;
  }
}

TEST(FormValue, LocalFieldsFollowTheDatabaseFields) {
  ExprTables tables = databaseTables();
  FormDefinition form;
  std::string error;
  ASSERT_TRUE(readFormText(sampleForm("0\r\n"), tables, form, error)) << error;
  ExprContext context;
  // Copied only after the form is read, so that the context knows TOTAL; an earlier copy would end
  // at field 4.
  context.tables = tables;
  // The parts keep the field widths of 20, 8, 8 and 10. PRICE is found by its offset of 20, so a
  // part of another length would shift what the equation reads.
  std::string image = std::string(20, ' ') + "   12.25" + "19970909" + std::string(10, ' ');
  image.replace(0, 4, "Rose");
  context.record.setImage(image);
  computeLocalFields(form, context);
  ASSERT_EQ(context.record.texts.size(), 6u);
  // Right-justified in the length of the form field that shows it.
  EXPECT_EQ(context.record.texts[5], "     24.50");
}

}  // namespace
}  // namespace q7
