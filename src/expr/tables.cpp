/*
 * Builds the tables that equations are compiled and evaluated with. setDefaultExpressionTables
 * writes the defaults into a hand-over block, and tablesFromHandover turns a block into
 * ExprTables. Function names and classes travel as text in between, so the two functions that
 * write them and parseFunctionTable must keep to one format.
 */
#include "expr/tables.h"

#include <algorithm>

#include "base/handover.h"
#include "expr/equation.h"
#include "expr/function_table.h"

namespace q7 {

FunctionTable defaultFunctionTable() {
  FunctionTable table;
  table.classes[0] = -1;
  for (int f = 1; f <= kFunctionCount; ++f) {
    table.names[f] = std::string(kFunctions[f].name);
    table.classes[f] = kFunctions[f].signatureClass;
  }
  return table;
}

std::string defaultFunctionNames() {
  std::string text;
  for (int f = 1; f <= kFunctionCount; ++f) {
    text += kFunctions[f].name;
    text += ',';
  }
  return text;
}

// One character for each function in number order, '@' plus its class: class 1 is 'A', and -1
// would be '?', which parseFunctionTable reads back as -1.
std::string defaultFunctionClasses() {
  std::string text;
  for (int f = 1; f <= kFunctionCount; ++f)
    text += static_cast<char>('@' + kFunctions[f].signatureClass);
  return text;
}

// The defaults apply only when both texts are empty. Otherwise a function beyond the end of the
// classes, or with a class out of range, gets -1. An empty name still takes up a number: "A,,B"
// names functions 1 and 3.
FunctionTable parseFunctionTable(std::string_view names, std::string_view classes) {
  if (names.empty() && classes.empty()) return defaultFunctionTable();
  FunctionTable table;
  table.classes.fill(-1);
  std::size_t start = 0;
  for (int f = 1; f <= kFunctionCount && start < names.size(); ++f) {
    std::size_t comma = names.find(',', start);
    if (comma == std::string_view::npos) comma = names.size();
    table.names[f] = std::string(names.substr(start, comma - start));
    start = comma + 1;
  }
  for (int f = 1; f <= kFunctionCount && f <= static_cast<int>(classes.size()); ++f) {
    int cls = static_cast<unsigned char>(classes[f - 1]) - '@';
    table.classes[f] = cls >= 0 && cls < kSignatureClassCount ? cls : -1;
  }
  return table;
}

std::array<std::string, 13> defaultMonthNames() {
  return {"",     "January", "February",  "March",   "April",    "May",     "June",
          "July", "August",  "September", "October", "November", "December"};
}

std::array<std::string, 8> defaultDayNames() {
  return {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
}

// Fields lie end to end in the record: widths 10 and 5 give offsets 0 and 10. The list must
// already hold its entry 0, whose width is not counted. The offset is taken before push_back,
// which may move the entries that last refers to.
void addField(ExprTables& tables, std::string name, char type, int width, int decimals) {
  const ExprField& last = tables.fields.back();
  int offset = tables.fields.size() > 1 ? last.offset + last.width : 0;
  tables.fields.push_back(ExprField{std::move(name), type, std::max(width, 0), decimals, offset});
}

ExprTables tablesFromHandover(const HandoverBlock& block) {
  ExprTables tables;
  int count = std::clamp(block.fieldCount, 0, kMaxFields);
  for (int k = 1; k <= count; ++k) {
    addField(tables, block.fieldNames[k], static_cast<char>(block.fieldTypes[k]),
             block.fieldWidths[k], block.fieldDecimals[k]);
  }
  tables.databaseFieldCount = count;
  tables.functions = parseFunctionTable(block.functionNames, block.functionClasses);
  tables.operatorStackLimit = block.operatorStackLimit;
  tables.evalStackLimit = block.evalStackLimit;
  tables.monthNames = block.monthNames;
  tables.dayNames = block.dayNames;
  tables.dateSeparator = block.dateSeparator.empty() ? ' ' : block.dateSeparator[0];
  tables.databaseName = block.databaseName;
  tables.recordCount = block.recordCount;
  tables.recordLength = block.recordLength;
  return tables;
}

// Sets the tables and the record number only; the record image has to be set separately.
void fillFromHandover(ExprContext& context, const HandoverBlock& block) {
  context.tables = tablesFromHandover(block);
  context.record.currentRecord = block.currentRecord;
}

void setDefaultExpressionTables(HandoverBlock& block) {
  block.functionNames = defaultFunctionNames();
  block.functionClasses = defaultFunctionClasses();
  // The parser takes this as the highest stack index, not a count, so 25 allows 26 waiting
  // entries.
  block.operatorStackLimit = 25;
  block.evalStackLimit = 19;
  block.monthNames = defaultMonthNames();
  block.dayNames = defaultDayNames();
  block.dateSeparator.assign(1, '/');
}

}  // namespace q7
