// The input form file (database name + ".IF" + a letter), a text file of CR LF lines read in
// this order; a line "of numbers" holds whole numbers separated by commas:
//
//   the title
//   n, the number of local fields; then for each local field:
//     its name
//     width, type (the character code of its type letter: 67 for C), decimals
//     its equation text
//     m, the number of bytes of its compiled equation
//     the m bytes as numbers (on one line separated by commas, or on several lines)
//     one more line, not used
//   the number of form fields; then for each field:
//     page, row, column, field number, length, line width, justification, decimals
//     its picture
//     its field name
//   the number of pages; then 22 lines per page, the background rows 1 to 22 of each page:
//     the first character is the column the text starts at plus 32 ("!" is column 1), the
//     rest is the text
//   formsPerPage, header line count, printPageNumbers, blankLinesBetweenForms,
//     skipBlankRows, trimToLastRow, printRecordNumber
//   the header lines
//
// A field's stored number is kept when the field table's entry of that number carries the
// stored name; otherwise the name is looked up, and a name found nowhere gives number 0.
// A local field stored without compiled bytes, or with bytes that do not verify against the
// fields before it (expr/code_check.h: an unknown opcode, a constant cut short, a field that
// is not there, a result of another type), is compiled again from its text.
//
// Every count and place is checked: a file that ends early, a count out of range, a field
// outside its page, a local field whose code does not verify and whose text does not compile
// (or gives another type than the field's) is refused with the line where it went wrong and
// the value it found there ("line 4: field NAME: line width 30 is out of range (1 to 24)");
// an empty file is "the file is empty".
#pragma once

#include <string>
#include <string_view>

#include "expr/tables.h"
#include "forms/form_definition.h"

namespace q7 {

// Reads the form from the file's text against the database's field table (its extra entries
// are ignored). On success, tables gains the form's local fields after the database's fields.
// On failure error says what and where ("line 12: ...") and form and tables are unusable.
bool readFormText(std::string_view text, ExprTables& tables, FormDefinition& form,
                  std::string& error);

// The form the run uses when no form file is chosen: every database field labelled with its
// number and name on the left and its value from column 19, one after another from row 1 of
// page 1 (memo fields after the others, so that their lines flow below the last field), a
// new page where a field would run below row 22; the form has the pages used.
FormDefinition buildDefaultForm(const ExprTables& tables);

}  // namespace q7
