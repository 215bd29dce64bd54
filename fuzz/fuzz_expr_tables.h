// The field table and record the expression fuzz targets run against.
#pragma once

#include <string>

#include "expr/equation.h"

namespace q7::fuzz {

// Builds the context an equation is run in. The field widths 8+8+10+8+1+10 add up to the record
// length of 45, which kFuzzImage fills exactly, so a change to a field needs both changed.
inline ExprContext fuzzContext(const std::string& image) {
  ExprContext context;
  ExprTables& t = context.tables;
  addField(t, "A", 'N', 8, 2);
  addField(t, "B", 'N', 8, 0);
  addField(t, "NAME", 'C', 10, 0);
  addField(t, "BORN", 'D', 8, 0);
  addField(t, "OK", 'L', 1, 0);
  addField(t, "NOTES", 'M', 10, 0);
  t.databaseFieldCount = 6;
  t.databaseName = "FUZZ";
  t.recordCount = 3;
  t.recordLength = 45;
  context.record.currentRecord = 2;
  context.record.setImage(image);
  // A fixed seed lets a failing input give the same random numbers when it is run again.
  context.random.seed(1);
  return context;
}

inline const std::string kFuzzImage = "   12.50       3Smith     19860704T0000000001";

}  // namespace q7::fuzz
