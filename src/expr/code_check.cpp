/*
 * Judges stored byte code in two stages: the decoded steps are checked against the field table,
 * then the code runs once in a throwaway context. The first stage covers every fetch, even one the
 * trial would not reach because a value error stopped it earlier.
 */
#include "expr/code_check.h"

#include "base/failure.h"
#include "expr/decoded_code.h"
#include "expr/equation.h"

namespace q7 {

namespace {

bool fetchesKnownFields(const DecodedCode& decoded, const ExprTables& tables) {
  for (const DecodedStep& step : decoded.steps) {
    switch (step.kind) {
      case StepKind::fieldNumber:
      case StepKind::fieldDate:
      case StepKind::fieldLogical:
      case StepKind::fieldText: {
        const int k = static_cast<int>(step.field);
        if (k < 1 || k > lastFieldNumber(tables)) return false;
        if (tables.fields[static_cast<std::size_t>(k)].type != step.letter) return false;
        break;
      }
      default: break;
    }
  }
  return true;
}

// The errors only the code can cause, whatever the record holds.
bool isCodeError(int error) {
  switch (error) {
    case kEvalNoEquation:
    case kEvalIllegalOpcode:
    case kEvalTypeMismatch:
    case kEvalStackOverflow:
    case kEvalStackEmpty:
    case kEvalBadFieldFetch:
    case kEvalExtraOperands: return true;
    default: return false;
  }
}

}  // namespace

bool codeVerifies(std::string_view code, const ExprTables& tables, char type) {
  DecodedCode decoded;
  decodeCode(code, decoded);
  // Decoding stops at the first bad item with a fail step, so a last step of kind end means the
  // whole code was decoded.
  if (decoded.steps.empty() || decoded.steps.back().kind != StepKind::end) return false;
  if (!fetchesKnownFields(decoded, tables)) return false;
  ExprContext trial;
  trial.tables = tables;
  EvalResult result;
  try {
    evaluateEquation(code, trial, result);
  } catch (const Failure&) {
    return true;  // a number too big for blank fields: the code itself ran
  }
  if (isCodeError(result.error)) return false;
  // An error left here depends on values, such as a division by zero, and yields no result type to
  // compare.
  return result.error != 0 || type == 0 || result.type == type;
}

}  // namespace q7
