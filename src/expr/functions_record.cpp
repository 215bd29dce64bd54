// Record, logical and table functions.
#include "expr/functions.h"

namespace q7 {

int fnBof(FunctionCall& c) {
  c.result.setLogical(c.context.record.currentRecord == 0);
  return 0;
}

int fnEof(FunctionCall& c) {
  c.result.setLogical(c.context.record.currentRecord == c.context.tables.recordCount);
  return 0;
}

int fnDeleted(FunctionCall& c) {
  c.result.setLogical(c.context.record.deleted);
  return 0;
}

int fnRecno(FunctionCall& c) {
  c.result.setNumber('N', c.context.record.currentRecord, 0);
  return 0;
}

int fnReccount(FunctionCall& c) {
  c.result.setNumber('N', c.context.tables.recordCount, 0);
  return 0;
}

int fnRecsize(FunctionCall& c) {
  c.result.setNumber('N', c.context.tables.recordLength, 0);
  return 0;
}

int fnDbf(FunctionCall& c) {
  const std::string& name = c.context.tables.databaseName;
  c.result.setView(name.data(), name.size());
  return 0;
}

int fnField(FunctionCall& c) {
  int n;
  if (!toInteger(c.args[0].value(), n) || n < 1 || n > c.context.tables.databaseFieldCount)
    return kEvalIllegalArgument;
  const std::string& name = c.context.tables.fields[n].name;
  c.result.setView(name.data(), name.size());
  return 0;
}

// IF and IIF: both values were computed; the chosen one keeps its decimal count.
int fnIf(FunctionCall& c) {
  const EvalValue& chosen = c.args[0].truth() ? c.args[1] : c.args[2];
  c.result.assign(chosen);
  return 0;
}

// Sets invertUsed; unless suppressInvert is set, a text gets every code c replaced by
// 255 - c, a number or date is negated and a logical value turns into its opposite.
int fnInvert(FunctionCall& c) {
  c.context.invertUsed = true;
  if (c.context.suppressInvert) return 0;
  EvalValue& v = c.result;
  if (v.type == 'L') {
    v.setLogical(!v.truth());
    return 0;
  }
  if (v.isNumeric()) {
    v.setNumber(v.type, -v.value(), v.decimals);
    return 0;
  }
  const char* from = v.text;
  std::size_t n = v.length < kMaxText ? v.length : kMaxText;
  for (std::size_t i = 0; i < n; ++i)
    v.buffer[i] = static_cast<char>(255 - static_cast<unsigned char>(from[i]));
  v.setBuilt(n);
  return 0;
}

}  // namespace q7
