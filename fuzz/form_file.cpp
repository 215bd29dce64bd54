// Any text as an input form file: the reader either refuses it with a line or gives a form
// whose every field lies on one of its pages, whose values format to their lengths, whose
// local fields evaluate without harm (a value too big is a field not computed, never a
// trap) and whose rows, memos flowing through them and on past the form, build and finish to
// at most 80 characters before the system codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expr/equation.h"
#include "forms/form_file.h"
#include "forms/form_rows.h"
#include "forms/form_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace q7;
  ExprTables tables;
  addField(tables, "NAME", 'C', 20, 0);
  addField(tables, "PRICE", 'N', 8, 2);
  addField(tables, "SINCE", 'D', 8, 0);
  addField(tables, "NOTES", 'M', 10, 0);
  tables.databaseFieldCount = 4;
  FormDefinition form;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!readFormText(text, tables, form, error)) {
    if (error.rfind("line ", 0) != 0 && error != "the file is empty") __builtin_trap();
    return 0;
  }
  const FormatTables formats = defaultFormatTables();
  for (const FormField& f : form.fields) {
    if (f.page < 1 || f.page > static_cast<int>(form.pages.size())) __builtin_trap();
    if (f.fieldNumber < 0 || f.fieldNumber > lastFieldNumber(tables)) __builtin_trap();
    const char type =
        f.fieldNumber > 0 ? tables.fields[static_cast<std::size_t>(f.fieldNumber)].type : 'C';
    if (type == 'M') continue;
    if (f.length <= 200 &&
        formatFormValue(f, type, "12345678", formats).size() != static_cast<std::size_t>(f.length))
      __builtin_trap();
  }
  ExprContext context;
  context.tables = tables;
  const std::string image = "Rose                   12.2519970909          ";
  context.record.setImage(image);
  std::vector<bool> notComputed;
  computeLocalFields(form, context, notComputed);
  if (form.pages.size() > 4) return 0;
  const FormLayout layout = layoutOf(form, tables);
  FormValueSource source;
  source.stored = [&](int k) { return k == 4 ? std::string("0000000001") : text.substr(0, 30); };
  source.memo = [&](const std::string&) { return text + "\x1A"; };
  source.notComputed = [&](int k) {
    return k < static_cast<int>(notComputed.size()) && notComputed[static_cast<std::size_t>(k)];
  };
  FormRecord record;
  startFormRecord(layout, source, formats, record);
  const StartTime start{"19860704", "14", "05"};
  const PrinterDriver driver;
  FormCodeValues codes;
  codes.start = &start;
  codes.tables = &formats;
  codes.driver = &driver;
  // The form's pages, then the rows a memo still flowing goes on over (a memo line takes at
  // least one character of its text, so it ends).
  const int pages = static_cast<int>(form.pages.size());
  for (int page = 1; page <= pages || (memoFlowsOn(layout, record) && page <= pages + 200); ++page)
    for (int row = 1; row <= kFormRows; ++row) {
      std::string line = buildFormRow(layout, source, record, page, row);
      if (line.size() > 80) __builtin_trap();
      finishFormRow(line, codes, form.skipBlankRows);
    }
  return 0;
}
