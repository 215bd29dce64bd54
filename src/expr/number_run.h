// Running decoded code that computes a number from number fields and constants (numbersOnly)
// on plain numbers: the same steps as the evaluator's stack machine, with a double and a
// decimal count for each entry instead of a typed value.
#pragma once

#include "expr/decoded_code.h"
#include "expr/equation.h"

namespace q7 {

struct NumberRun {
  int error;  // EvalError
  double value;
  int decimals;
};

// Runs the code on a stack whose entries 0 to limit may be used.
NumberRun runNumbers(ExprContext& context, const DecodedCode& decoded, int limit);

}  // namespace q7
