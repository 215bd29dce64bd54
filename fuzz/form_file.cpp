// Any text as an input form file: the reader either refuses it with a line or gives a form
// whose every field lies on one of its pages, whose values format to their lengths and whose
// local fields evaluate without harm.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/failure.h"
#include "expr/equation.h"
#include "forms/form_file.h"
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
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  const FormatTables formats = defaultFormatTables();
  for (const FormField& f : form.fields) {
    if (f.page < 1 || f.page > static_cast<int>(form.pages.size())) __builtin_trap();
    if (f.fieldNumber < 0 || f.fieldNumber > lastFieldNumber(tables)) __builtin_trap();
    const char type = f.fieldNumber > 0 ? tables.fields[static_cast<std::size_t>(f.fieldNumber)].type : 'C';
    if (type == 'M') continue;
    if (f.length <= 200 && formatFormValue(f, type, "12345678", formats).size() != static_cast<std::size_t>(f.length))
      __builtin_trap();
  }
  ExprContext context;
  context.tables = tables;
  const std::string image = "Rose                   12.2519970909          ";
  context.record.setImage(image);
  try {
    computeLocalFields(form, context);
  } catch (const Failure&) {
    // Arithmetic out of range goes to the module's error trap.
  }
  return 0;
}
