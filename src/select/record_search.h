// Searching the records: a condition, an equation of logical value, tested on every record of
// a walk; the records it holds for, in walk order, become the search list (search_list.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/equation.h"
#include "frame/module.h"
#include "select/record_run.h"

namespace q7 {

// Why a compiled condition cannot search: the parse error's message, or that its value is
// not logical; empty when it can.
std::string conditionProblem(const CompiledEquation& compiled, ParseFallback fallback);

// Whether an evaluated condition holds: a logical value that is true.
inline bool conditionHolds(const EvalResult& result) {
  return result.error == 0 && result.type == 'L' && result.number != 0;
}

struct SearchResult {
  std::vector<uint16_t> found;  // record numbers in walk order
  bool toEnd = false;           // the walk went to the end of its range (no Esc)
};

// Tests the compiled condition on every record of the walk the run holds (begun by the range
// screen), with context.record over the run's values. A record whose evaluation fails shows
// the error on row 24 and is not taken.
SearchResult searchRecords(Module& m, RecordRun& run, const std::string& condition,
                           ExprContext& context);

}  // namespace q7
