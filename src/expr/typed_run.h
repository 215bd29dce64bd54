// The evaluator's stack machine on typed values (evaluator.cpp): runs decoded code of any kind
// and puts its value or its error into result.
#pragma once

#include "expr/decoded_code.h"
#include "expr/equation.h"

namespace q7 {

void evaluateDecoded(ExprContext& context, const DecodedCode& decoded, EvalResult& result);

}  // namespace q7
