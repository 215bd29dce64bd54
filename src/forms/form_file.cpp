/*
 * Turns the text of a form file into a FormDefinition, or builds a default form from the field
 * table alone. LineReader hands out lines and numbers in file order and keeps the first error; the
 * read functions pass its false upwards until readFormText copies the message out. The order of
 * reading matters beyond the file's layout: each local field joins the field table as soon as it
 * is read, so that later equations and the form fields can find it by name. What a field says
 * about its page can be settled only after the pages are read.
 */
#include "forms/form_file.h"

#include <charconv>
#include <cstdio>

#include "expr/equation.h"

namespace q7 {

namespace {

constexpr int kMaxPages = 99;
constexpr int kMaxHeaderLines = 60;
constexpr int kMaxCodeBytes = 1024;
constexpr int kMaxFieldLength = 32000;

// The file's lines, read one after another; every read says where a failure happened.
struct LineReader {
  // A view of the caller's text, which must outlive the reader; the lines handed out are copies.
  std::string_view text;
  std::size_t at = 0;
  int lineNumber = 0;  // of the line read last
  std::string error;

  bool line(std::string& out) {
    if (at >= text.size()) return fail("the file ends early");
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    // After a last line without a line feed this lies one past the end of the text, which is why
    // the test above uses >= and not ==.
    at = end + 1;
    ++lineNumber;
    out.assign(l);
    return true;
  }

  bool fail(const std::string& what) {
    // A later failure does not replace the first one. Before any line has been read the number is
    // 0, as for an empty text.
    if (error.empty()) error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  }

  // count whole numbers, from as many lines as they take; blanks around a number are allowed.
  bool numbers(int count, std::vector<long>& out) {
    out.clear();
    std::string l;
    // Takes further lines until count numbers are in: five numbers may stand as "1,2,3" and "4,5".
    // Empty lines in between are passed over, and a count of 0 reads no line at all.
    while (static_cast<int>(out.size()) < count) {
      if (!line(l)) return false;
      std::string_view rest = l;
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        // Comparing the sizes tells a line blank from end to end from a blank piece after a comma.
        // So "1,2, " is refused below, while "1,2," passes because nothing is left after its last
        // comma.
        if (item.empty() && comma == std::string_view::npos && rest.size() == l.size()) break;  // an empty line
        long value = 0;
        // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
        const char* b = item.data() + (!item.empty() && item[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(b, item.data() + item.size(), value);
        // from_chars stops at the first character that does not fit, so the end is compared as
        // well: "12x" would otherwise pass as 12.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size())
          return fail("a whole number is expected, not \"" + std::string(item) + "\"");
        // The next read starts on a new line, so surplus numbers on this one would be lost
        // silently if they were not refused.
        if (static_cast<int>(out.size()) == count) return fail("more numbers than expected");
        out.push_back(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    }
    return true;
  }

  bool number(long low, long high, const char* what, long& value) {
    std::vector<long> one;
    if (!numbers(1, one)) return false;
    value = one[0];
    if (value < low || value > high)
      return fail(std::string(what) + " " + std::to_string(value) + " is out of range (" +
                  std::to_string(low) + " to " + std::to_string(high) + ")");
    return true;
  }
};

bool inRange(long value, long low, long high) { return value >= low && value <= high; }

bool readLocalField(LineReader& in, ExprTables& tables, LocalField& local) {
  if (!in.line(local.name)) return false;
  std::vector<long> shape;
  if (!in.numbers(3, shape)) return false;
  const char type = static_cast<char>(shape[1]);
  // The range test is needed beside the letter test because the cast drops the high bits: 323
  // would become 67 and pass as C.
  if (!inRange(shape[1], 0, 255) || std::string_view("CNDL").find(type) == std::string_view::npos)
    return in.fail("local field " + local.name + ": type " + std::to_string(shape[1]) + " is none of C, N, D, L");
  if (!inRange(shape[0], 1, 254) || !inRange(shape[2], 0, 15))
    return in.fail("local field " + local.name + ": width or decimals out of range");
  local.type = type;
  local.width = static_cast<int>(shape[0]);
  local.decimals = type == 'N' ? static_cast<int>(shape[2]) : 0;
  if (!in.line(local.equation)) return false;
  long count = 0;
  if (!in.number(0, kMaxCodeBytes, "the code length", count)) return false;
  std::vector<long> bytes;
  // With a code length of 0 the file holds no line of bytes, so none is read; the unused line
  // below is still expected.
  if (count > 0 && !in.numbers(static_cast<int>(count), bytes)) return false;
  local.code.clear();
  for (long b : bytes) {
    if (!inRange(b, 0, 255)) return in.fail("local field " + local.name + ": code byte " + std::to_string(b));
    local.code += static_cast<char>(b);
  }
  std::string unused;
  if (!in.line(unused)) return false;
  if (local.code.empty()) {
    // A form written by hand may leave the code out: its text is compiled against the fields
    // known so far.
    const CompiledEquation compiled = compileEquation(local.equation, tables);
    if (compiled.error != 0)
      return in.fail("local field " + local.name + ": the equation does not compile");
    local.code = compiled.code;
  }
  // Added after the compilation, so an equation sees the database fields and the local fields
  // before it, but not its own.
  addField(tables, local.name, local.type, local.width, local.decimals);
  return true;
}

// Brings names to one form for comparing: "Name  " and "NAME" become equal. Only the letters a to
// z are changed, and leading blanks still count.
std::string capitals(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The field number the stored name leads to.
int resolveField(const ExprTables& tables, long stored, const std::string& name) {
  const std::string wanted = capitals(name);
  const int last = lastFieldNumber(tables);
  // The stored number is tried first because two entries may share a name; the search below would
  // then settle on the lower number.
  if (stored >= 1 && stored <= last && capitals(tables.fields[static_cast<std::size_t>(stored)].name) == wanted)
    return static_cast<int>(stored);
  for (int k = 1; k <= last; ++k)
    if (capitals(tables.fields[static_cast<std::size_t>(k)].name) == wanted) return k;
  return 0;
}

bool readFormField(LineReader& in, const ExprTables& tables, FormField& f) {
  std::vector<long> v;
  if (!in.numbers(8, v)) return false;
  if (!inRange(v[0], 1, kMaxPages) || !inRange(v[1], 1, kFormRows) || !inRange(v[2], 1, kFormColumns))
    return in.fail("a field's page, row or column is outside the form");
  // The line width may not exceed the length. Equal values make a one-line field, a smaller line
  // width makes a box of several rows.
  if (!inRange(v[4], 1, kMaxFieldLength) || !inRange(v[5], 1, v[4]) || !inRange(v[6], 0, 2) ||
      !inRange(v[7], 0, 15))
    return in.fail("a field's length, line width, justification or decimals is out of range");
  f.page = static_cast<int>(v[0]);
  f.row = static_cast<int>(v[1]);
  f.column = static_cast<int>(v[2]);
  f.length = static_cast<int>(v[4]);
  f.lineWidth = static_cast<int>(v[5]);
  f.justification = static_cast<int>(v[6]);
  f.decimals = static_cast<int>(v[7]);
  if (!in.line(f.picture) || !in.line(f.name)) return false;
  // The stored number v[3] has no range check of its own: zero, negative or too large a number
  // makes resolveField search by name. A result of 0 is accepted, and the field then counts as no
  // memo.
  f.fieldNumber = resolveField(tables, v[3], f.name);
  const bool memo = f.fieldNumber > 0 && tables.fields[static_cast<std::size_t>(f.fieldNumber)].type == 'M';
  // A memo flows on down the pages; any other field must end on its page.
  if (!memo && f.row + rowsOccupied(f) - 1 > kFormRows)
    return in.fail("field " + f.name + " runs past row 22 of its page");
  // Only a box is held to column 80: at column 61 a line width of 20 just fits and 21 is refused.
  // A one-line field goes on at column 1 of the next row instead.
  if (!memo && f.length != f.lineWidth && f.column + f.lineWidth - 1 > kFormColumns)
    return in.fail("field " + f.name + " runs past column 80");
  return true;
}

bool readPage(LineReader& in, FormPage& page) {
  std::string l;
  for (int row = 1; row <= kFormRows; ++row) {
    if (!in.line(l)) return false;
    // A line holding nothing but its column character counts as empty too, and that character is
    // then not checked.
    if (l.size() <= 1) continue;  // an empty row
    // "!" is 33 and gives column 1; the last character allowed is "p", 112, for column 80.
    const int column = static_cast<unsigned char>(l[0]) - 32;
    if (column < 1 || column > kFormColumns) return in.fail("the column character is out of range");
    page.columns[static_cast<std::size_t>(row)] = column;
    page.texts[static_cast<std::size_t>(row)] = l.substr(1);
  }
  return true;
}

}  // namespace

bool readFormText(std::string_view text, ExprTables& tables, FormDefinition& form, std::string& error) {
  form = FormDefinition{};
  // Drops entries left behind the database's fields, such as the local fields of a form read
  // before. The extra one is entry 0, since fields are numbered from 1.
  tables.fields.resize(static_cast<std::size_t>(tables.databaseFieldCount) + 1);
  LineReader in;
  in.text = text;
  auto failed = [&] {
    error = in.error.empty() ? "line " + std::to_string(in.lineNumber) + ": the form is damaged" : in.error;
    return false;
  };
  if (!in.line(form.title)) return failed();
  long count = 0;
  // Database and local fields together may number 148: 140 database fields leave room for 8 local
  // ones.
  if (!in.number(0, 148 - tables.databaseFieldCount, "the local field count", count)) return failed();
  form.localFields.resize(static_cast<std::size_t>(count));
  for (LocalField& local : form.localFields)
    if (!readLocalField(in, tables, local)) return failed();
  if (!in.number(0, kMaxFormFields, "the field count", count)) return failed();
  form.fields.resize(static_cast<std::size_t>(count));
  for (FormField& f : form.fields)
    if (!readFormField(in, tables, f)) return failed();
  if (!in.number(1, kMaxPages, "the page count", count)) return failed();
  form.pages.resize(static_cast<std::size_t>(count));
  for (FormPage& page : form.pages)
    if (!readPage(in, page)) return failed();
  // The page count follows the fields in the file, so until here a field's page was checked only
  // against kMaxPages.
  for (const FormField& f : form.fields)
    if (f.page > static_cast<int>(form.pages.size())) {
      in.fail("field " + f.name + " is on page " + std::to_string(f.page) + " of a form of " +
              std::to_string(form.pages.size()) + " pages");
      return failed();
    }
  std::vector<long> settings;
  if (!in.numbers(7, settings)) return failed();
  if (!inRange(settings[0], 0, 999) || !inRange(settings[1], 0, kMaxHeaderLines) ||
      !inRange(settings[3], 0, 999)) {
    in.fail("a setting is out of range");
    return failed();
  }
  form.formsPerPage = static_cast<int>(settings[0]);
  form.printPageNumbers = settings[2] != 0;
  form.blankLinesBetweenForms = static_cast<int>(settings[3]);
  // Only the value 1 turns this switch on; the other switches take any value but 0.
  form.skipBlankRows = settings[4] == 1;
  form.trimToLastRow = settings[5] != 0;
  form.printRecordNumber = settings[6] != 0;
  form.headerLines.resize(static_cast<std::size_t>(settings[1]));
  for (std::string& header : form.headerLines)
    if (!in.line(header)) return failed();
  return true;
}

FormDefinition buildDefaultForm(const ExprTables& tables) {
  FormDefinition form;
  form.formsPerPage = 1;
  form.printPageNumbers = 1;
  form.blankLinesBetweenForms = 2;
  form.skipBlankRows = 0;
  form.trimToLastRow = 1;
  form.printRecordNumber = 1;
  form.pages.resize(7);
  int page = 1, row = 1;
  for (int k = 1; k <= tables.databaseFieldCount && k < static_cast<int>(tables.fields.size()); ++k) {
    const ExprField& field = tables.fields[static_cast<std::size_t>(k)];
    // Rows a field of width w is given: 1 up to 61, 2 from 62 to 141, 3 from 142, ...
    const int w = field.width;
    // This is a division rounded down, written in two branches because C++ rounds towards zero.
    // For w = 61 the second branch gives -(80 / 80) + 2 = 1 row, where a plain -1 / 80 would give
    // 0 + 2 = 2.
    const int rows = (w - 62 >= 0 ? (w - 62) / 80 : -((62 - w + 79) / 80)) + 2;
    // A field moves to the next page as a whole: one of 2 rows still fits at row 21, but not at
    // row 22.
    if (row + rows - 1 > kFormRows) {
      ++page;
      row = 1;
    }
    if (page > static_cast<int>(form.pages.size())) form.pages.resize(static_cast<std::size_t>(page));
    char label[32];
    std::snprintf(label, sizeof label, "%5d", k);
    std::string text = label + field.name;
    // The number takes 5 places and the name the next 12, a longer name being cut. The colon then
    // stands in column 18, just before the value.
    text.resize(17, ' ');
    text += ':';
    FormPage& p = form.pages[static_cast<std::size_t>(page - 1)];
    p.columns[static_cast<std::size_t>(row)] = 1;
    p.texts[static_cast<std::size_t>(row)] = text;
    FormField f;
    f.page = page;
    f.row = row;
    f.column = 19;
    f.fieldNumber = k;
    f.name = field.name;
    // A date is given 10 places whatever its width in the table, and a memo lines of 60, which end
    // at column 78.
    f.length = field.type == 'D' ? 10 : field.type == 'M' ? 60 : field.width;
    f.lineWidth = f.length;
    f.justification = field.type == 'N' ? 2 : 0;
    f.decimals = field.type == 'N' ? field.decimals : 0;
    f.picture = field.type == 'D' ? "1" : "N";
    form.fields.push_back(f);
    row += rows;
  }
  return form;
}

}  // namespace q7
