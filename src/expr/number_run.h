// Running decoded code that computes a number from number fields and constants (numbersOnly)
// on plain numbers: the same steps as the evaluator's stack machine, with a double and a
// decimal count for each entry instead of a typed value.
#pragma once

#include "expr/decoded_code.h"
#include "expr/equation.h"

namespace q7 {

// Runs the code and fills result. Code that reads a field beyond the field table, or needs
// more stack than the limit allows, goes to evaluateDecoded, which reports the error where
// the code meets it.
void runNumbers(ExprContext& context, const DecodedCode& decoded, EvalResult& result);

// The evaluator's stack machine on typed values (evaluator.cpp).
void evaluateDecoded(ExprContext& context, const DecodedCode& decoded, EvalResult& result);

}  // namespace q7
