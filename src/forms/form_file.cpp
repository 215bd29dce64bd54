/*
 * Turns the text of a form file into a FormDefinition, or builds a default form from the
 * database's field table alone. readFormText drives one LineReader from top to bottom, and each
 * helper takes just its own lines, so the order of the calls is the file format. The reader keeps
 * the first error, and a false return passes up through the helpers and ends the reading. The
 * field table is shared: each local field is appended once it is read, so later equations and the
 * form fields can refer to it.
 */
#include "forms/form_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "expr/code_check.h"
#include "expr/equation.h"
#include "expr/fields_read.h"

namespace q7 {

namespace {

// Limits for counts and lengths in the file. The counts are checked before anything is sized by
// them, so a damaged one gives a message and not a huge allocation.
constexpr int kMaxPages = 99;
constexpr int kMaxHeaderLines = 60;
constexpr int kMaxCodeBytes = 1024;
constexpr int kMaxFieldLength = 32000;

// A name as a message shows it: a field name has at most 10 characters; more is damage.
std::string shortName(std::string_view name) {
  return name.size() <= 10 ? std::string(name) : std::string(name.substr(0, 10)) + "...";
}

// The file's lines, read one after another; every read says what it expects, so that a
// failure names the value and the line where it went wrong.
struct LineReader {
  std::string_view text;
  // Start of the next unread line. After a last line without a line feed it stands one past the
  // end of text, which is why line() tests with >=.
  std::size_t at = 0;
  int lineNumber = 0;  // of the line read last
  std::string error;

  bool line(std::string& out, const std::string& what) {
    if (at >= text.size()) {
      if (lineNumber == 0) return failAt(0, "the file is empty");
      return failAt(lineNumber + 1, "the file ends before " + what);
    }
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    at = end + 1;
    ++lineNumber;
    out.assign(l);
    return true;
  }

  bool fail(const std::string& what) { return failAt(lineNumber, what); }
  // A failure found after reading on past the line it concerns (line 0: the whole file).
  bool failAt(int line, const std::string& what) {
    if (error.empty()) error = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
    return false;
  }

  // count whole numbers, from as many lines as they take; blanks around a number are allowed.
  bool numbers(int count, const std::string& what, std::vector<long>& out) {
    // Whole lines are consumed: for a count of 3, "1,2" followed by "3" is accepted, but "1,2"
    // followed by "3,4" fails, since the surplus number cannot be left for the next read.
    out.clear();
    std::string l;
    while (static_cast<int>(out.size()) < count) {
      if (!line(l, what)) return false;
      std::string_view rest = l;
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
          item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        // True only for a line of nothing but blanks. In "1, " the last item is empty too, but
        // rest is then shorter than the line, so the test below refuses it.
        if (item.empty() && comma == std::string_view::npos && rest.size() == l.size())
          break;  // an empty line
        long value = 0;
        // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
        const char* b = item.data() + (!item.empty() && item[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(b, item.data() + item.size(), value);
        // from_chars stops at the first character that does not fit: "12x" converts to 12 and is
        // refused only because end falls short. A number too large for long is refused through ec.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size())
          return fail(what + ": \"" + shortName(item) + "\" is no whole number");
        if (static_cast<int>(out.size()) == count)
          return fail(what + ": more than " + std::to_string(count) + " numbers");
        out.push_back(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    }
    return true;
  }

  bool number(long low, long high, const std::string& what, long& value) {
    std::vector<long> one;
    if (!numbers(1, what, one)) return false;
    value = one[0];
    return inRange(value, low, high, what);
  }

  // A value read from the line read last (or from line): names it when out of range.
  bool inRange(long value, long low, long high, const std::string& name, int line = 0) {
    if (value >= low && value <= high) return true;
    return failAt(line > 0 ? line : lineNumber, name + " " + std::to_string(value) +
                                                    " is out of range (" + std::to_string(low) +
                                                    " to " + std::to_string(high) + ")");
  }
};

const char* typeName(char type) {
  switch (type) {
    case 'C': return "a text";
    case 'N': return "a number";
    case 'D': return "a date";
    default: return "a logical";
  }
}

// The local field's compiled code: the stored bytes when they verify against the fields known
// so far, else the equation compiled again from its text.
bool localFieldCode(LineReader& in, const ExprTables& tables, LocalField& local, int equationLine) {
  // tables holds only the fields before this one, as readLocalField adds the field after this
  // call; an equation therefore cannot read its own field or a later one.
  if (!local.code.empty() && codeVerifies(local.code, tables, local.type)) return true;
  const std::string subject = "local field " + shortName(local.name) + ": ";
  const CompiledEquation compiled = compileEquation(local.equation, tables);
  if (compiled.error != 0)
    return in.failAt(equationLine, subject + "the equation does not compile");
  if (compiled.type != local.type)
    return in.failAt(equationLine, subject + "the equation gives " + typeName(compiled.type) +
                                       ", not " + typeName(local.type));
  local.code = compiled.code;
  return true;
}

bool readLocalField(LineReader& in, ExprTables& tables, LocalField& local, int number) {
  if (!in.line(local.name, "the name of local field " + std::to_string(number))) return false;
  const std::string subject = "local field " + shortName(local.name);
  std::vector<long> shape;
  if (!in.numbers(3, subject + ": width, type, decimals", shape)) return false;
  const char type = static_cast<char>(shape[1]);
  // The number itself is tested besides the converted letter: 323 would narrow to 67 and pass for
  // C.
  if (shape[1] < 0 || shape[1] > 255 ||
      std::string_view("CNDL").find(type) == std::string_view::npos)
    return in.fail(subject + ": type " + std::to_string(shape[1]) +
                   " is none of C, N, D, L (67, 78, 68, 76)");
  if (!in.inRange(shape[0], 1, 254, subject + ": width") ||
      !in.inRange(shape[2], 0, 15, subject + ": decimals"))
    return false;
  local.type = type;
  local.width = static_cast<int>(shape[0]);
  local.decimals = type == 'N' ? static_cast<int>(shape[2]) : 0;
  if (!in.line(local.equation, "the equation of " + subject)) return false;
  // Kept for the messages of localFieldCode, which runs when the reader is already past the code
  // and the unused line.
  const int equationLine = in.lineNumber;
  long count = 0;
  if (!in.number(0, kMaxCodeBytes, subject + ": code length", count)) return false;
  std::vector<long> bytes;
  // With a count of 0 no line is taken for the code; the line after the count is then the unused
  // one.
  if (count > 0 && !in.numbers(static_cast<int>(count), subject + ": code", bytes)) return false;
  local.code.clear();
  for (long b : bytes) {
    if (!in.inRange(b, 0, 255, subject + ": code byte")) return false;
    local.code += static_cast<char>(b);
  }
  std::string unused;
  if (!in.line(unused, "the line after the code of " + subject)) return false;
  // A form written by hand may leave the code out, and code written for another field list,
  // or damaged, would compute a wrong value without a word: such code is compiled again.
  if (!localFieldCode(in, tables, local, equationLine)) return false;
  // Taken from the final code, stored or newly compiled. Numbers up to databaseFieldCount are
  // database fields, so only those above it are noted.
  for (const int k : fieldsReadBy(local.code).fields)
    if (k > tables.databaseFieldCount) local.localFieldsRead.push_back(k);
  addField(tables, local.name, local.type, local.width, local.decimals);
  return true;
}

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
  // The stored number is tried first, so of two fields with the same name the stored one is kept.
  // If 5 is stored for CITY, but entry 5 is now ZIP and entry 7 is CITY, the search gives 7.
  if (stored >= 1 && stored <= last &&
      capitals(tables.fields[static_cast<std::size_t>(stored)].name) == wanted)
    return static_cast<int>(stored);
  for (int k = 1; k <= last; ++k)
    if (capitals(tables.fields[static_cast<std::size_t>(k)].name) == wanted) return k;
  // No error: the field stays in the form and is later formatted as a text from an empty value.
  return 0;
}

// Has to run after the local fields are in tables, so that a name can lead to one of them. The
// page is held only to kMaxPages here; readFormText compares it with the real page count, which
// comes later in the file.
bool readFormField(LineReader& in, const ExprTables& tables, FormField& f, int number) {
  const std::string which = "field " + std::to_string(number);
  std::vector<long> v;
  if (!in.numbers(8, "the place of " + which, v)) return false;
  const int placeLine = in.lineNumber;
  if (!in.line(f.picture, "the picture of " + which) || !in.line(f.name, "the name of " + which))
    return false;
  const std::string subject = "field " + shortName(f.name) + ": ";
  struct Bound {
    const char* name;
    long low, high;
  };
  // In the order of the eight numbers. The fourth, the stored field number, has no bounds, because
  // resolveField checks it itself. The line width may not exceed the length; max keeps that range
  // from turning upside down when the length is below 1, though the length is then refused first.
  const Bound bounds[] = {{"page", 1, kMaxPages},         {"row", 1, kFormRows},
                          {"column", 1, kFormColumns},    {nullptr, 0, 0},
                          {"length", 1, kMaxFieldLength}, {"line width", 1, std::max(v[4], 1L)},
                          {"justification", 0, 2},        {"decimals", 0, 15}};
  for (std::size_t k = 0; k < 8; ++k)
    if (bounds[k].name &&
        !in.inRange(v[k], bounds[k].low, bounds[k].high, subject + bounds[k].name, placeLine))
      return false;
  f.page = static_cast<int>(v[0]);
  f.row = static_cast<int>(v[1]);
  f.column = static_cast<int>(v[2]);
  f.length = static_cast<int>(v[4]);
  f.lineWidth = static_cast<int>(v[5]);
  f.justification = static_cast<int>(v[6]);
  f.decimals = static_cast<int>(v[7]);
  f.fieldNumber = resolveField(tables, v[3], f.name);
  // Field number 0 has no type to look up and counts as no memo, so it must end on its page. A
  // one-line field at row 21, column 61 with length 100 takes 20 + 80 characters and ends on row
  // 22; length 101 needs a third row and is refused.
  const bool memo =
      f.fieldNumber > 0 && tables.fields[static_cast<std::size_t>(f.fieldNumber)].type == 'M';
  // A memo flows on down the pages; any other field must end on its page.
  if (!memo && f.row + rowsOccupied(f) - 1 > kFormRows)
    return in.failAt(placeLine, "field " + shortName(f.name) + " runs past row 22 of its page");
  // Only a box is held to column 80: at column 61 a line width of 20 just fits. A one-line field
  // goes on at column 1 of the next row, and a memo's lines are cut when the row is built.
  if (!memo && f.length != f.lineWidth && f.column + f.lineWidth - 1 > kFormColumns)
    return in.failAt(placeLine, "field " + shortName(f.name) + " runs past column 80");
  return true;
}

bool readPage(LineReader& in, FormPage& page, int number) {
  std::string l;
  for (int row = 1; row <= kFormRows; ++row) {
    const std::string where = "row " + std::to_string(row) + " of page " + std::to_string(number);
    if (!in.line(l, where)) return false;
    // A single character would be a column without text, so it is not checked and the row stays
    // empty.
    if (l.size() <= 1) continue;  // an empty row
    // The cast keeps bytes above 127 from turning negative where char is signed, so the message
    // shows the real code. "A" (65) gives column 33, "p" (112) column 80.
    const int column = static_cast<unsigned char>(l[0]) - 32;
    if (column < 1 || column > kFormColumns)
      return in.fail(where + ": its first character (code " +
                     std::to_string(static_cast<unsigned char>(l[0])) +
                     ") is no column from 1 to 80");
    page.columns[static_cast<std::size_t>(row)] = column;
    page.texts[static_cast<std::size_t>(row)] = l.substr(1);
  }
  return true;
}

}  // namespace

bool readFormText(std::string_view text, ExprTables& tables, FormDefinition& form,
                  std::string& error) {
  form = FormDefinition{};
  // Cuts off local fields left by an earlier form. Field numbers start at 1, hence the extra
  // entry.
  tables.fields.resize(static_cast<std::size_t>(tables.databaseFieldCount) + 1);
  LineReader in;
  in.text = text;
  auto failed = [&] {
    error = in.error.empty() ? "line " + std::to_string(in.lineNumber) + ": the form is damaged"
                             : in.error;
    return false;
  };
  if (!in.line(form.title, "the title")) return failed();
  long count = 0;
  if (!in.number(0, 148 - tables.databaseFieldCount, "the local field count", count))
    return failed();
  form.localFields.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < form.localFields.size(); ++i)
    if (!readLocalField(in, tables, form.localFields[i], static_cast<int>(i) + 1)) return failed();
  if (!in.number(0, kMaxFormFields, "the field count", count)) return failed();
  form.fields.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < form.fields.size(); ++i)
    if (!readFormField(in, tables, form.fields[i], static_cast<int>(i) + 1)) return failed();
  if (!in.number(1, kMaxPages, "the page count", count)) return failed();
  form.pages.resize(static_cast<std::size_t>(count));
  for (std::size_t p = 0; p < form.pages.size(); ++p)
    if (!readPage(in, form.pages[p], static_cast<int>(p) + 1)) return failed();
  for (const FormField& f : form.fields)
    if (f.page > static_cast<int>(form.pages.size())) {
      in.fail("field " + shortName(f.name) + " is on page " + std::to_string(f.page) +
              " of a form of " + std::to_string(form.pages.size()) + " pages");
      return failed();
    }
  std::vector<long> settings;
  if (!in.numbers(7, "the settings", settings)) return failed();
  // The header line count has to pass before headerLines is sized by it. The four on/off settings
  // take any number: skipBlankRows is on only for 1, the others for anything but 0.
  if (!in.inRange(settings[0], 0, 999, "forms per page") ||
      !in.inRange(settings[1], 0, kMaxHeaderLines, "the header line count") ||
      !in.inRange(settings[3], 0, 999, "blank lines between forms"))
    return failed();
  form.formsPerPage = static_cast<int>(settings[0]);
  form.printPageNumbers = settings[2] != 0;
  form.blankLinesBetweenForms = static_cast<int>(settings[3]);
  form.skipBlankRows = settings[4] == 1;
  form.trimToLastRow = settings[5] != 0;
  form.printRecordNumber = settings[6] != 0;
  form.headerLines.resize(static_cast<std::size_t>(settings[1]));
  for (std::size_t h = 0; h < form.headerLines.size(); ++h)
    if (!in.line(form.headerLines[h], "header line " + std::to_string(h + 1))) return failed();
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
  // Memo fields come after the others: a memo flows on down the rows below its own, where it
  // would write over the fields placed after it.
  std::vector<int> order;
  // Entry 0 is no field, so it is not counted. Without fields the loops do nothing and the form
  // ends up with one empty page.
  const int count = std::min(tables.databaseFieldCount, static_cast<int>(tables.fields.size()) - 1);
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 1; k <= count; ++k)
      if ((tables.fields[static_cast<std::size_t>(k)].type == 'M') == (pass == 1))
        order.push_back(k);
  for (const int k : order) {
    const ExprField& field = tables.fields[static_cast<std::size_t>(k)];
    // Rows a field of width w is given: 1 up to 61, 2 from 62 to 141, 3 from 142, ...
    const int w = field.width;
    // This is (w - 62) / 80 rounded down, plus 2. Integer division rounds toward zero, so widths
    // below 62 need the second branch: 61 gives -1 + 2 = 1, 62 gives 0 + 2 = 2, and 142 gives 1 +
    // 2 = 3.
    const int rows = (w - 62 >= 0 ? (w - 62) / 80 : -((62 - w + 79) / 80)) + 2;
    // A field of 2 rows still fits at row 21 (21 + 2 - 1 = 22); at row 22 it moves to a new page.
    if (row + rows - 1 > kFormRows) {
      ++page;
      row = 1;
    }
    if (page > static_cast<int>(form.pages.size()))
      form.pages.resize(static_cast<std::size_t>(page));
    char label[32];
    std::snprintf(label, sizeof label, "%5d", k);
    // Field 3, NAME, gives "    3NAME", filled to 17 characters so that the colon stands in column
    // 18, just before the value. A name of more than 12 characters is cut.
    std::string text = label + field.name;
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
    f.length = field.type == 'D' ? 10 : field.type == 'M' ? 60 : field.width;
    // Equal to length, which makes it a one-line field: a long value runs on at column 1 of the
    // next row. For a memo this is the width its text is broken at, columns 19 to 78.
    f.lineWidth = f.length;
    f.justification = field.type == 'N' ? 2 : 0;
    f.decimals = field.type == 'N' ? field.decimals : 0;
    f.picture = field.type == 'D' ? "1" : "N";
    form.fields.push_back(f);
    row += rows;
  }
  // The form has the pages its fields use: an empty page would print nothing but, on a form
  // with a memo field, 22 empty rows for every record.
  form.pages.resize(static_cast<std::size_t>(page));
  return form;
}

}  // namespace q7
