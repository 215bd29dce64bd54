// An input form as the form run prints it: background text in pages of 22 rows, the fields
// placed on them, the form's calculated (local) fields and the sheet settings.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace q7 {

inline constexpr int kFormRows = 22;
inline constexpr int kFormColumns = 80;
inline constexpr int kMaxFormFields = 148;

struct FormField {
  int page = 1, row = 1, column = 1;  // page from 1, row 1 to 22, column 1 to 80
  int fieldNumber = 0;    // in the run's field table (database fields, then local fields); 0 none
  int length = 1;         // characters of the value printed
  int lineWidth = 1;      // equal to length for a one-line field, smaller for a box
  int justification = 0;  // 0 left, 1 centre, 2 right
  int decimals = 0;
  std::string picture;
  std::string name;  // the field's name as the form stores it
};

// A calculated field of the form, computed for every record from its compiled equation.
struct LocalField {
  std::string name;
  char type = 'C';
  int width = 1, decimals = 0;
  std::string equation;              // the text, as the form's designer wrote it
  std::string code;                  // the compiled equation
  std::vector<int> localFieldsRead;  // the local fields (by field number) the equation reads
};

// One page of background text: row r's text starts at columns[r] (1-based); an empty text is
// an empty row.
struct FormPage {
  std::array<std::string, kFormRows + 1> texts;
  std::array<int, kFormRows + 1> columns{};
};

struct FormDefinition {
  std::string title;
  std::vector<LocalField> localFields;
  std::vector<FormField> fields;
  std::vector<FormPage> pages;
  int formsPerPage = 1;
  std::vector<std::string> headerLines;
  int printPageNumbers = 0;
  int blankLinesBetweenForms = 0;
  int skipBlankRows = 0;
  int trimToLastRow = 0;
  int printRecordNumber = 0;
};

// The rows a field covers. A box covers length / lineWidth rows, rounded up. A one-line field
// holds 81 - column characters on its first row and 80 on each row after it, so no character
// of its value is lost however far it runs past column 80.
inline int rowsOccupied(const FormField& f) {
  if (f.lineWidth <= 0) return 1;
  if (f.length != f.lineWidth) return (f.length + f.lineWidth - 1) / f.lineWidth;
  const int first = kFormColumns + 1 - f.column;
  if (f.length <= first) return 1;
  return 1 + (f.length - first + kFormColumns - 1) / kFormColumns;
}

}  // namespace q7
