// The stack machine on plain numbers. Each step jumps straight to the next one's handler, as
// in the evaluator.
#include "expr/number_run.h"

#include <algorithm>

#include "expr/eval_value.h"
#include "expr/field_read.h"

namespace q7 {

namespace {

constexpr int kStackSize = 20;

}  // namespace

NumberRun runNumbers(ExprContext& context, const DecodedCode& decoded, int limit) {
  static const void* const kHandlers[kStepKinds] = {
      &&other,  &&other,   &&pushNumber, &&fieldNumber, &&other,    &&other,
      &&other,  &&other,   &&add,        &&subtract,    &&multiply, &&divide,
      &&negate, &&other,   &&other,      &&other,       &&end};
  static_assert(static_cast<int>(StepKind::end) == 16);
  double values[kStackSize];
  int16_t decimals[kStackSize];
  int next = 0;  // the entry above the top
  limit = std::clamp(limit, 0, kStackSize - 1);
  const int lastField = lastFieldNumber(context.tables);
  const FieldSource source = fieldSource(context);
  const DecodedStep* step = decoded.steps.data();
#define Q7_NEXT_STEP goto* kHandlers[static_cast<int>((++step)->kind)]
  goto* kHandlers[static_cast<int>(step->kind)];

pushNumber:
  if (next > limit) return {kEvalStackOverflow, 0, 0};
  values[next] = step->real;
  decimals[next] = step->decimals;
  ++next;
  Q7_NEXT_STEP;
fieldNumber: {
  int k = static_cast<int>(step->field);
  if (k > lastField) return {kEvalBadFieldFetch, 0, 0};
  if (next > limit) return {kEvalStackOverflow, 0, 0};
  values[next] = heldNumber(numberOfField(context, source, k));
  decimals[next] = static_cast<int16_t>(source.fields[k].decimals);
  ++next;
  Q7_NEXT_STEP;
}
add:
  --next;
  values[next - 1] = heldNumber(values[next - 1] + values[next]);
  decimals[next - 1] = std::max(decimals[next - 1], decimals[next]);
  Q7_NEXT_STEP;
subtract:
  --next;
  values[next - 1] = heldNumber(values[next - 1] - values[next]);
  decimals[next - 1] = std::max(decimals[next - 1], decimals[next]);
  Q7_NEXT_STEP;
multiply:
  --next;
  values[next - 1] = heldNumber(values[next - 1] * values[next]);
  decimals[next - 1] = std::max(decimals[next - 1], decimals[next]);
  Q7_NEXT_STEP;
divide:
  --next;
  if (values[next] == 0) return {kEvalIllegalArgument, 0, 0};
  values[next - 1] = heldNumber(values[next - 1] / values[next]);
  decimals[next - 1] = std::max(decimals[next - 1], decimals[next]);
  Q7_NEXT_STEP;
negate:
  values[next - 1] = heldNumber(-values[next - 1]);
  Q7_NEXT_STEP;
#undef Q7_NEXT_STEP
end:
  if (next == 0) return {kEvalStackEmpty, 0, 0};
  if (next > 1) return {kEvalExtraOperands, 0, 0};
  return {kEvalOk, values[0], decimals[0]};
other:  // never reached: numbersOnly code has no other steps
  return {kEvalIllegalOpcode, 0, 0};
}

}  // namespace q7
