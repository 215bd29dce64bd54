// The tables the expression language reads: the field table of the current database (with any
// extra entries a caller appends after the database's fields), the function table, the stack
// limits, the month and day names, the date separator and the record facts that the record
// functions report. The main menu fills them into the hand-over block; tablesFromHandover
// takes them out again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q7 {

struct HandoverBlock;

inline constexpr int kFunctionCount = 60;

// One entry of the field table.
struct ExprField {
  std::string name;
  char type = 'C';  // 'C', 'N', 'D', 'L', 'M'
  int width = 0;
  int decimals = 0;
  int offset = 0;  // where the field starts in the record image (no deletion mark byte)
};

// The function table as the hand-over block carries it: the name of each function number
// with its "(" (empty for the numbers reached only by argument count) and its signature class
// (-1 where the class text has no valid character).
struct FunctionTable {
  std::array<std::string, kFunctionCount + 1> names;
  std::array<int, kFunctionCount + 1> classes{};
};

// Reads the two texts of the hand-over block: names "ASC(,AT(,LEN(,...," and classes, one
// character '@' + class per function number. Empty texts give the built-in table.
FunctionTable parseFunctionTable(std::string_view names, std::string_view classes);
FunctionTable defaultFunctionTable();
// The texts the main menu hands over.
std::string defaultFunctionNames();
std::string defaultFunctionClasses();
std::array<std::string, 13> defaultMonthNames();  // 0 blank, 1 "January" .. 12
std::array<std::string, 8> defaultDayNames();     // 0 blank, 1 "Sunday" .. 7 "Saturday"

struct ExprTables {
  std::vector<ExprField> fields = std::vector<ExprField>(1);  // 1-based; entry 0 unused
  int databaseFieldCount = 0;  // entries after these are a caller's extra entries
  FunctionTable functions = defaultFunctionTable();
  int operatorStackLimit = 25;  // highest usable index of the 26-entry operator stack
  int evalStackLimit = 19;      // highest usable index of the 20-entry evaluation stack
  std::array<std::string, 13> monthNames = defaultMonthNames();
  std::array<std::string, 8> dayNames = defaultDayNames();
  char dateSeparator = '/';
  std::string databaseName;
  uint16_t recordCount = 0;
  int recordLength = 0;
};

// Appends a field after the last entry, its offset following the previous field. Call it for
// the database's fields first (then set databaseFieldCount), then for extra entries.
void addField(ExprTables& tables, std::string name, char type, int width, int decimals);

inline int lastFieldNumber(const ExprTables& tables) {
  return static_cast<int>(tables.fields.size()) - 1;
}

ExprTables tablesFromHandover(const HandoverBlock& block);
// Puts the main menu's expression tables into the block: function texts, stack limits 25 and
// 19, English month and day names, separator "/".
void setDefaultExpressionTables(HandoverBlock& block);

}  // namespace q7
