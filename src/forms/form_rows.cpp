/*
 * Builds the rows of a form for one record at a time. layoutOf works out each field's type and
 * rows, startFormRecord formats the record's values and sets its memos back to their start, and
 * buildFormRow puts background, values and memo lines together. Memo progress is kept in the
 * FormRecord, so a record's rows have to be asked for in order, without gaps or repeats.
 * memoFlowsOn tells whether a started memo has text left, and finishFormRow replaces the system
 * codes and trims the row.
 */
#include "forms/form_rows.h"

#include "forms/form_value.h"
#include "frame/kit.h"

namespace q7 {

namespace {

constexpr char kDelete = 127;

// Counts rows through all pages, so that a memo can cross a page end: page 2, row 3 is 25.
int absoluteRow(int page, int row) { return (page - 1) * kFormRows + row; }

// Writes piece over the line from column (1-based) on, lengthening the line where needed.
void put(std::string& line, int column, std::string_view piece) {
  const std::size_t at = static_cast<std::size_t>(column - 1);
  if (at + piece.size() > line.size()) line.resize(at + piece.size(), ' ');
  line.replace(at, piece.size(), piece);
}

bool isBlankReference(std::string_view reference) {
  return reference.find_first_not_of(' ') == std::string_view::npos;
}

// A memo field's part of the row: its next line when it has reached the row.
void flowMemo(const FormField& f, const FormValueSource& source, MemoFlow& flow, int absolute,
              std::string& line) {
  if (flow.stopped) return;
  if (!flow.started) {
    if (absolute != flow.nextRow) return;
    flow.started = true;
  }
  // Compared for equality: a skipped row would hold the memo back for good, and a row built twice
  // gets the memo's line only the first time.
  if (absolute != flow.nextRow) return;
  if (!flow.loaded) {
    const std::string reference = source.stored(f.fieldNumber);
    flow.loaded = true;
    if (isBlankReference(reference)) {
      flow.stopped = true;
      return;
    }
    flow.text = source.memo(reference);
  }
  std::string text;
  flow.position = breakMemoLine(flow.text, flow.position, f.lineWidth, text);
  put(line, f.column, text);
  if (flow.position < 0) {
    flow.stopped = true;
  } else {
    flow.nextRow = absolute + 1;
  }
}

// The part of a formatted value that falls on the field's k-th row (from 0), with the column
// it starts at.
std::string_view slice(const FormField& f, std::string_view value, int k, int& column) {
  // A one-line field at column 71 with length 100 gives characters 0 to 9 at column 71, then 10 to
  // 89 and 90 to 99, both from column 1.
  std::size_t from = 0, count = 0;
  if (f.length != f.lineWidth) {
    from = static_cast<std::size_t>(k) * static_cast<std::size_t>(f.lineWidth);
    count = static_cast<std::size_t>(f.lineWidth);
    column = f.column;
  } else if (k == 0) {
    count = static_cast<std::size_t>(kFormColumns + 1 - f.column);
    column = f.column;
  } else {
    from = static_cast<std::size_t>(kFormColumns + 1 - f.column) +
           static_cast<std::size_t>(k - 1) * kFormColumns;
    count = kFormColumns;
    column = 1;
  }
  // A short value has nothing for the later rows; substr would throw for a start past the end.
  if (from >= value.size()) return {};
  return value.substr(from, count);
}

}  // namespace

FormLayout layoutOf(const FormDefinition& form, const ExprTables& tables) {
  FormLayout layout;
  // Only a pointer is kept, so the form has to outlive the layout; types and rows match its fields
  // by index.
  layout.form = &form;
  for (const FormField& f : form.fields) {
    const bool known = f.fieldNumber > 0 && f.fieldNumber < static_cast<int>(tables.fields.size());
    const char type = known ? tables.fields[static_cast<std::size_t>(f.fieldNumber)].type : 'C';
    layout.types.push_back(type);
    layout.rows.push_back(rowsOccupied(f));
    if (type == 'M') layout.hasMemo = true;
  }
  for (std::size_t p = 0; p < form.pages.size(); ++p) {
    int last = kFormRows;
    // One memo anywhere keeps every page at 22 rows. Otherwise the search goes up to the first row
    // that has text or where a field ends: text on row 5 and a two-row field at row 7 give 8, an
    // empty page gives 0.
    if (form.trimToLastRow && !layout.hasMemo) {
      const int page = static_cast<int>(p) + 1;
      for (last = kFormRows; last > 0; --last) {
        if (!form.pages[p].texts[static_cast<std::size_t>(last)].empty()) break;
        bool fieldEnds = false;
        for (std::size_t i = 0; i < form.fields.size() && !fieldEnds; ++i)
          fieldEnds =
              form.fields[i].page == page && form.fields[i].row + layout.rows[i] - 1 == last;
        if (fieldEnds) break;
      }
    }
    layout.lastRows.push_back(last);
  }
  return layout;
}

// Returns true when at least one field could not be computed and was filled with stars.
bool startFormRecord(const FormLayout& layout, const FormValueSource& source,
                     const FormatTables& tables, FormRecord& record) {
  const std::vector<FormField>& fields = layout.form->fields;
  record.values.resize(fields.size());
  record.memos.resize(fields.size());
  bool stars = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FormField& f = fields[i];
    if (layout.types[i] == 'M') {
      record.values[i].clear();
      record.memos[i] = MemoFlow{};
      record.memos[i].nextRow = absoluteRow(f.page, f.row);
      continue;
    }
    if (f.fieldNumber > 0 && source.notComputed && source.notComputed(f.fieldNumber)) {
      record.values[i].assign(static_cast<std::size_t>(f.length), '*');
      stars = true;
      continue;
    }
    const std::string stored = f.fieldNumber > 0 ? source.stored(f.fieldNumber) : std::string();
    record.values[i] = formatFormValue(f, layout.types[i], stored, tables);
  }
  return stars;
}

std::string buildFormRow(const FormLayout& layout, const FormValueSource& source,
                         FormRecord& record, int page, int row) {
  const FormDefinition& form = *layout.form;
  std::string line(kFormColumns, ' ');
  if (page <= static_cast<int>(form.pages.size())) {
    const FormPage& background = form.pages[static_cast<std::size_t>(page - 1)];
    const std::string& text = background.texts[static_cast<std::size_t>(row)];
    if (!text.empty()) put(line, background.columns[static_cast<std::size_t>(row)], text);
  }
  const int absolute = absoluteRow(page, row);
  // A later field overwrites an earlier one, blanks included. Memos are tried on every page, as
  // they may have flowed past their own, even past the form's last page.
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    const FormField& f = form.fields[i];
    if (layout.types[i] == 'M') {
      flowMemo(f, source, record.memos[i], absolute, line);
      continue;
    }
    if (f.page != page || row < f.row || row >= f.row + layout.rows[i]) continue;
    int column = f.column;
    const std::string_view piece = slice(f, record.values[i], row - f.row, column);
    put(line, column, piece);
  }
  if (line.size() > kFormColumns) line.resize(kFormColumns);
  return line;
}

bool memoFlowsOn(const FormLayout& layout, const FormRecord& record) {
  for (std::size_t i = 0; i < layout.types.size(); ++i)
    if (layout.types[i] == 'M' && record.memos[i].started && !record.memos[i].stopped) return true;
  return false;
}

// False means the row is to be left out. Codes are replaced first, so a row whose codes leave only
// blanks counts as blank.
bool finishFormRow(std::string& row, const FormCodeValues& codes, bool skipBlankRows) {
  expandFormCodes(row, codes);
  const std::size_t last = row.find_last_not_of(' ');
  row.resize(last == std::string::npos ? 0 : last + 1);
  if (skipBlankRows && row.empty()) return false;
  // Comes after the trimming and the blank test, where this character is no blank: it keeps the
  // blanks before it and an otherwise empty row. Only the first one is replaced.
  const std::size_t del = row.find(kDelete);
  if (del != std::string::npos) row[del] = ' ';
  return true;
}

}  // namespace q7
