// The key type and key length of an index equation, found without a record: the compiled
// code is run over descriptions of its values (a type letter and a length) instead of the
// values themselves. A character field stands for its width, a number or a date for an
// 8-byte key (10 characters as a date's display length), a text constant for its length; a
// function gives the length its result can have. The numbers that set lengths (the start
// and count of SUBSTR, the count of LEFT, the width of STR, ...) are read from the number
// constants of the equation; where such an argument is computed, the longest result the
// function can give is taken, since a key is cut to the key length anyway.
#pragma once

#include <string_view>

#include "expr/tables.h"

namespace q7 {

inline constexpr int kMaxIndexKeyLength = 100;

struct TrialResult {
  char type = 0;   // 'C', 'N', 'D' or 'L' when error is 0
  int length = 0;  // the key length, 1 to kMaxIndexKeyLength
  int error = 0;   // an evaluation error code (EvalError), 0 when the trial passed
};

// Runs the code (compiled against tables' fields). A memo result, a key of no characters, an
// argument outside its range or code the evaluator would refuse fail with the evaluation
// error codes.
TrialResult trialEvaluate(std::string_view code, const ExprTables& tables);

}  // namespace q7
