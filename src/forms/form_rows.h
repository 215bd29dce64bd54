// The rows of a record's form: each row of a form page is its background text with the
// record's formatted field values written over it.
//
//   one-line field  on its first row the first 81 - column characters at its column, on each
//                   row after it the next 80 characters at column 1
//   box             the slice of lineWidth characters for the row, at its column
//   memo            flows down from its place, one line of at most lineWidth characters a row
//                   (broken as memo text is broken for display), through the following rows
//                   and on into the next form page, until its text is used up
//
// Fields are written in the form's order, so a later field covers an earlier one. A page is
// printed down to row 22, or with trimToLastRow down to its last row that has background
// text or on which a field ends (no rows for a page without either); a form with a memo
// field always prints all 22 rows, since its memos may flow anywhere. A memo still flowing
// after the form's last row goes on over rows after the form, pages of nothing but the
// memos' lines in their columns, until its text is used up: no memo line is lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/tables.h"
#include "format/value_format.h"
#include "forms/form_codes.h"
#include "forms/form_definition.h"

namespace q7 {

// What stays the same for every record of a run.
struct FormLayout {
  const FormDefinition* form = nullptr;
  std::vector<char> types;    // per form field: the type of its field ('C' for field 0)
  std::vector<int> rows;      // per form field: the rows it covers (rowsOccupied)
  std::vector<int> lastRows;  // per page, from 0: the last row printed
  bool hasMemo = false;
};

FormLayout layoutOf(const FormDefinition& form, const ExprTables& tables);

// Where a record's values come from: the stored text of a field (database fields and local
// fields by number), the text of a memo by its reference, and whether a field's value could
// not be computed (a local field whose equation failed; none when not set).
struct FormValueSource {
  std::function<std::string(int fieldNumber)> stored;
  std::function<std::string(const std::string& reference)> memo;
  std::function<bool(int fieldNumber)> notComputed;
};

// A memo field's progress through the record's form.
struct MemoFlow {
  bool started = false;
  bool stopped = false;
  int nextRow = 0;   // absolute row: (page - 1) * 22 + row
  int position = 0;  // in the memo text
  bool loaded = false;
  std::string text;
};

// One record's values, formatted once, and its memos' progress.
struct FormRecord {
  std::vector<std::string> values;  // per form field, exactly its length (memos: empty)
  std::vector<MemoFlow> memos;      // per form field (used for memo fields)
};

// Formats every field of the record and puts every memo back at its start. A field whose
// value could not be computed is stars over its whole length; true when there is one.
bool startFormRecord(const FormLayout& layout, const FormValueSource& source,
                     const FormatTables& tables, FormRecord& record);

// Row 1 to 22 of a page (from 1), at most 80 characters, trailing blanks kept. Rows must be
// built in order, page after page, since memos flow from row to row. A page after the form's
// last one holds only what the memos flowing on put there.
std::string buildFormRow(const FormLayout& layout, const FormValueSource& source,
                         FormRecord& record, int page, int row);

// True when a memo of the record has started and its text is not used up yet.
bool memoFlowsOn(const FormLayout& layout, const FormRecord& record);

// Makes a built row ready to print: the system codes replaced, the trailing blanks removed
// (nothing else: printer codes may end in control characters), and the first character 127
// made a blank, so that a row holding only it prints as an empty line. False when the row is
// left out: it is empty and the form skips blank rows.
bool finishFormRow(std::string& row, const FormCodeValues& codes, bool skipBlankRows);

}  // namespace q7
