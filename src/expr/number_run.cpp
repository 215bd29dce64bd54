// The stack machine on plain numbers. Each step jumps straight to the next one's handler, as
// in the evaluator; the field numbers and the stack depth were checked before the first step.
#include "expr/number_run.h"

#include <algorithm>

#include "expr/eval_result.h"
#include "expr/eval_value.h"
#include "expr/field_read.h"

namespace q7 {

namespace {

constexpr int kStackSize = 20;

}  // namespace

void runNumbers(ExprContext& context, const DecodedCode& decoded, EvalResult& result) {
  static const void* const kHandlers[kStepKinds] = {
      &&other,  &&other, &&pushNumber, &&fieldNumber, &&other,    &&other,
      &&other,  &&other, &&add,        &&subtract,    &&multiply, &&divide,
      &&negate, &&other, &&other,      &&other,       &&end};
  static_assert(static_cast<int>(StepKind::end) == 16);
  int limit = std::clamp(context.tables.evalStackLimit, 0, kStackSize - 1);
  if (decoded.highestField > lastFieldNumber(context.tables) || decoded.depth > limit + 1)
    return evaluateDecoded(context, decoded, result);
  double values[kStackSize];
  int16_t decimals[kStackSize];
  double* value = values - 1;  // the top entry
  int16_t* decimal = decimals - 1;
  const FieldSource source = fieldSource(context);
  const DecodedStep* step = decoded.steps.data();
#define Q7_NEXT_STEP goto* kHandlers[static_cast<int>((++step)->kind)]
  goto* kHandlers[static_cast<int>(step->kind)];

pushNumber:
  *++value = step->real;
  *++decimal = step->decimals;
  Q7_NEXT_STEP;
fieldNumber: {
  int k = static_cast<int>(step->field);
  *++value = heldNumber(numberOfField(context, source, k));
  *++decimal = static_cast<int16_t>(source.fields[k].decimals);
  Q7_NEXT_STEP;
}
add:
  value[-1] = heldNumber(value[-1] + value[0]);
  --value;
  decimal[-1] = std::max(decimal[-1], decimal[0]);
  --decimal;
  Q7_NEXT_STEP;
subtract:
  value[-1] = heldNumber(value[-1] - value[0]);
  --value;
  decimal[-1] = std::max(decimal[-1], decimal[0]);
  --decimal;
  Q7_NEXT_STEP;
multiply:
  value[-1] = heldNumber(value[-1] * value[0]);
  --value;
  decimal[-1] = std::max(decimal[-1], decimal[0]);
  --decimal;
  Q7_NEXT_STEP;
divide:
  if (value[0] == 0) {
    setResultError(result, kEvalIllegalArgument);
    return;
  }
  value[-1] = heldNumber(value[-1] / value[0]);
  --value;
  decimal[-1] = std::max(decimal[-1], decimal[0]);
  --decimal;
  Q7_NEXT_STEP;
negate:
  *value = heldNumber(-*value);
  Q7_NEXT_STEP;
#undef Q7_NEXT_STEP
end:
  // The decoder left exactly one value: every step is an operand or takes what it needs.
  setResultNumber(result, 'N', values[0], values[0] == 0 ? 0 : mbfOfHeld(values[0]), decimals[0]);
  return;
other:  // never reached: numbersOnly code has no other steps
  setResultError(result, kEvalIllegalOpcode);
}

}  // namespace q7
