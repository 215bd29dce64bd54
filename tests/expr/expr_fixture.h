// A small database layout for the expression tests, and helpers that compile and evaluate an
// equation and describe the outcome as one line of text.
#pragma once

#include <string>
#include <vector>

#include "base/failure.h"
#include "expr/equation.h"
#include "expr/messages.h"
#include "expr/value_text.h"

namespace q7::test {

// Fields: 1 A N 8.2, 2 B N 8, 3 CITY C 10, 4 PRICE N 8.2, 5 NAME C 10, 6 BORN D 8, 7 OK L 1,
// 8 NOTES M 10, 9 X C 5.
inline ExprTables fixtureTables() {
  ExprTables t;
  addField(t, "A", 'N', 8, 2);
  addField(t, "B", 'N', 8, 0);
  addField(t, "CITY", 'C', 10, 0);
  addField(t, "PRICE", 'N', 8, 2);
  addField(t, "NAME", 'C', 10, 0);
  addField(t, "BORN", 'D', 8, 0);
  addField(t, "OK", 'L', 1, 0);
  addField(t, "NOTES", 'M', 10, 0);
  addField(t, "X", 'C', 5, 0);
  t.databaseFieldCount = 9;
  t.databaseName = "PEOPLE";
  t.recordCount = 12;
  t.recordLength = 70;
  return t;
}

// The record image for the fixture: every field given padded to its width.
inline std::string fixtureImage(const std::vector<std::string>& values) {
  ExprTables t = fixtureTables();
  std::string image;
  for (int k = 1; k <= t.databaseFieldCount; ++k) {
    std::string v = k - 1 < static_cast<int>(values.size()) ? values[k - 1] : "";
    v.resize(static_cast<std::size_t>(t.fields[k].width), ' ');
    image += v;
  }
  return image;
}

// "code: F5 ..  type: N", or "parse error: 7".
inline std::string compiled(const std::string& equation,
                            const ExprTables& tables = fixtureTables()) {
  CompiledEquation c = compileEquation(equation, tables);
  if (c.error) return "parse error: " + std::to_string(c.error);
  return hexBytes(c.code) + " : " + std::string(1, c.type);
}

// "N 64" style: type letter, blank, value as q7db prints it, then " dec=K" for numbers; or
// "parse error: K", "eval error: K", "trap: K".
inline std::string evaluated(ExprContext& context, const std::string& equation) {
  CompiledEquation c = compileEquation(equation, context.tables);
  if (c.error) return "parse error: " + std::to_string(c.error);
  try {
    EvalResult r = evaluateEquation(c.code, context);
    if (r.error) return "eval error: " + std::to_string(r.error);
    std::string out = std::string(1, r.type) + " " + valueText(r);
    if (r.type == 'N') out += " dec=" + std::to_string(r.decimals);
    return out;
  } catch (const Failure& f) {
    return "trap: " + std::to_string(f.code);
  }
}

// A context over the fixture whose current record holds the given field texts.
inline ExprContext fixtureContext(const std::vector<std::string>& values = {}) {
  ExprContext context;
  context.tables = fixtureTables();
  context.record.texts.assign(1, "");
  for (const std::string& v : values) context.record.texts.push_back(v);
  context.record.currentRecord = 3;
  return context;
}

}  // namespace q7::test
