// evaluateEquation: finds the code's decoded form, then runs code that computes a number from
// number fields and constants (numbersOnly) right here, on plain numbers: the same steps as
// the stack machine on typed values (evaluator.cpp, which runs all other code), with a double
// and a decimal count for each entry. Each step jumps straight to the next one's handler. The
// whole run is one function with one frame: a run over records does little else, and stores to
// the machine stack can hold up the loads that follow them.
#include <algorithm>
#include <string_view>

#include "expr/eval_result.h"
#include "expr/eval_value.h"
#include "expr/field_read.h"
#include "expr/typed_run.h"

namespace q7 {

namespace {

void evaluateOther(std::string_view code, ExprContext& context, EvalResult& result);

}  // namespace

void evaluateEquation(std::string_view code, ExprContext& context, EvalResult& result) {
  static const void* const kHandlers[kStepKinds] = {
      &&other,  &&other,   &&pushNumber, &&fieldNumber, &&other,    &&other,
      &&other,  &&other,   &&add,        &&subtract,    &&multiply, &&divide,
      &&negate, &&other,   &&other,      &&other,       &&end,      &&addConstant,
      &&subtractConstant,  &&multiplyConstant,          &&divideConstant};
  static_assert(kStepKinds == 21);
  context.invertUsed = false;
  const DecodedCache& cache = context.decoded;
  const DecodedCode& decoded = cache.slots[static_cast<std::size_t>(cache.lastFound)];
  if (code.empty() || !sameCode(decoded.code, code)) [[unlikely]]
    return evaluateOther(code, context, result);
  if (!decoded.numbersOnly) return evaluateDecoded(context, decoded, result);
  // Code that reads a field beyond the table or needs more stack than the limit allows goes
  // to the typed machine, which reports the error where the code meets it.
  int limit = std::clamp(context.tables.evalStackLimit, 0, kEvalStackSize - 1);
  if (decoded.highestField > lastFieldNumber(context.tables) || decoded.depth > limit + 1)
    return evaluateDecoded(context, decoded, result);
  // The top entry is kept apart (in registers); the ones under it are in the arrays, the
  // first slot taking the unset top of the empty stack.
  double top = 0;
  int16_t topDecimals = 0;
  double under[kEvalStackSize + 1];
  int16_t underDecimals[kEvalStackSize + 1];
  int depth = 0;  // entries on the stack
  const DecodedStep* step = decoded.numberSteps.data();
#define Q7_NEXT_STEP goto* kHandlers[static_cast<int>((++step)->kind)]
#define Q7_PUSH_TOP                    \
  under[depth] = top;                  \
  underDecimals[depth] = topDecimals;  \
  ++depth
#define Q7_POP_UNDER(operation)                                  \
  --depth;                                                       \
  top = heldNumber(under[depth] operation top);                  \
  topDecimals = std::max(underDecimals[depth], topDecimals)
#define Q7_WITH_CONSTANT(operation)                 \
  top = heldNumber(top operation step->real);       \
  topDecimals = std::max(topDecimals, step->decimals)
  goto* kHandlers[static_cast<int>(step->kind)];

pushNumber:
  Q7_PUSH_TOP;
  top = step->real;
  topDecimals = step->decimals;
  Q7_NEXT_STEP;
fieldNumber: {
  int k = static_cast<int>(step->field);
  Q7_PUSH_TOP;
  // The field source is read again for each field rather than kept across steps: kept, it
  // would take room on the machine stack, and stores there can hold up the loads that follow.
  const FieldSource source = fieldSource(context);
  top = numberOfField(context, source, k);
  topDecimals = static_cast<int16_t>(source.fields[k].decimals);
  Q7_NEXT_STEP;
}
add:
  Q7_POP_UNDER(+);
  Q7_NEXT_STEP;
subtract:
  Q7_POP_UNDER(-);
  Q7_NEXT_STEP;
multiply:
  Q7_POP_UNDER(*);
  Q7_NEXT_STEP;
divide:
  if (top == 0) {
    setResultError(result, kEvalIllegalArgument);
    return;
  }
  Q7_POP_UNDER(/);
  Q7_NEXT_STEP;
negate:
  top = heldNumber(-top);
  Q7_NEXT_STEP;
addConstant:
  Q7_WITH_CONSTANT(+);
  Q7_NEXT_STEP;
subtractConstant:
  Q7_WITH_CONSTANT(-);
  Q7_NEXT_STEP;
multiplyConstant:
  Q7_WITH_CONSTANT(*);
  Q7_NEXT_STEP;
divideConstant:
  if (step->real == 0) {
    setResultError(result, kEvalIllegalArgument);
    return;
  }
  Q7_WITH_CONSTANT(/);
  Q7_NEXT_STEP;
#undef Q7_NEXT_STEP
#undef Q7_PUSH_TOP
#undef Q7_POP_UNDER
#undef Q7_WITH_CONSTANT
end:
  // The decoder left exactly one value: every step is an operand or takes what it needs.
  setResultNumber(result, 'N', top, top == 0 ? 0 : mbfOfHeld(top), topDecimals);
  return;
other:  // never reached: numbersOnly code has no other steps
  setResultError(result, kEvalIllegalOpcode);
}

namespace {

// Code other than the one the context ran last: found or decoded, it becomes the last one.
void evaluateOther(std::string_view code, ExprContext& context, EvalResult& result) {
  if (code.empty()) {
    setResultError(result, kEvalNoEquation);
    return;
  }
  findOrDecode(context.decoded, code);
  evaluateEquation(code, context, result);
}

}  // namespace

EvalResult evaluateEquation(std::string_view code, ExprContext& context) {
  EvalResult result;
  evaluateEquation(code, context, result);
  return result;
}

}  // namespace q7
