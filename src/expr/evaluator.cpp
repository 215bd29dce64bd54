// evaluateEquation: the stack machine that runs byte code, on its decoded form. Operands are
// pushed as the code names them; operators and function calls pop their operands and push
// their result. Nothing is parsed and nothing is allocated on the way: constants come ready
// in the decoded steps, fields are cut from the record by number, texts are views or live in
// the stack entries' buffers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "expr/dates.h"
#include "expr/equation.h"
#include "expr/eval_result.h"
#include "expr/field_read.h"
#include "expr/function_table.h"
#include "expr/functions.h"
#include "expr/number_text.h"
#include "expr/opcodes.h"

namespace q7 {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A field's value, read by the type letter the code was compiled with.
void readField(EvalValue& v, const ExprContext& context, char type, int k) {
  FieldText t = fieldText(context, k);
  switch (type) {
    case 'N':
      v.setNumber('N', readFieldDecimal(t.raw, t.rawLength),
                  context.tables.fields[static_cast<std::size_t>(k)].decimals);
      return;
    case 'D': v.setNumber('D', dayNumberFromText({t.raw, t.rawLength}), 0); return;
    case 'L': {
      char first = t.rawLength > 0 ? t.raw[0] : ' ';
      v.setLogical(first == 'T' || first == 't' || first == 'Y' || first == 'y');
      return;
    }
    default:
      v.type = type;
      v.decimals = 0;
      if (t.rawLength == t.width) {
        v.setView(t.raw, t.rawLength);
      } else {
        std::memcpy(v.buffer, t.raw, t.rawLength);
        std::memset(v.buffer + t.rawLength, ' ', t.width - t.rawLength);
        v.setBuilt(t.width);
      }
  }
}

// -1, 0 or 1. A left text is first cut to the length of the right one.
int compare(const EvalValue& a, const EvalValue& b) {
  if (a.isNumeric()) {
    double x = a.value(), y = b.value();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  std::size_t n = std::min(a.length, b.length);
  int c = n ? std::memcmp(a.text, b.text, n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return n < b.length ? -1 : 0;
}

bool contains(const EvalValue& a, const EvalValue& b) {
  if (a.length == 0) return b.length != 0;
  return std::string_view(b.text, b.length).find(std::string_view(a.text, a.length)) !=
         std::string_view::npos;
}

// a followed by b in a's entry, cut to the text limit; for "-" a loses its trailing blanks.
void concatenate(EvalValue& a, const EvalValue& b, bool trimLeft) {
  if (trimLeft)
    while (a.length > 0 && isBlank(a.text[a.length - 1])) --a.length;
  a.own();
  std::size_t take = std::min(b.length, kMaxText - a.length);
  std::memcpy(a.buffer + a.length, b.text, take);
  a.length += take;
}

bool logicalInteger(const EvalValue& v, int& out) { return toInteger(v.value(), out); }

[[gnu::always_inline]] inline int binary(EvalValue& a, const EvalValue& b, uint8_t opcode,
                                         char resultType) {
  int decimals = std::max(a.decimals, b.decimals);
  switch (opcode) {
    case op::kAdd:
    case op::kSubtract:
      if (resultType == 'C') {
        concatenate(a, b, opcode == op::kSubtract);
        return kEvalOk;
      }
      a.setNumber(resultType, opcode == op::kAdd ? a.value() + b.value() : a.value() - b.value(),
                  decimals);
      return kEvalOk;
    case op::kMultiply: a.setNumber('N', a.value() * b.value(), decimals); return kEvalOk;
    case op::kDivide:
      if (b.value() == 0) return kEvalIllegalArgument;
      a.setNumber('N', a.value() / b.value(), decimals);
      return kEvalOk;
    case op::kPower: a.setNumber('N', std::pow(a.value(), b.value()), decimals); return kEvalOk;
    case op::kAnd:
    case op::kOr: {
      int x, y;
      if (!logicalInteger(a, x) || !logicalInteger(b, y)) return kEvalIllegalArgument;
      a.setLogical(opcode == op::kAnd ? (x & y) != 0 : (x | y) != 0);
      return kEvalOk;
    }
    case op::kContains: a.setLogical(contains(a, b)); return kEvalOk;
    default: {
      int c = compare(a, b);
      bool truth = opcode == op::kEqual       ? c == 0
                   : opcode == op::kNotEqual  ? c != 0
                   : opcode == op::kLess      ? c < 0
                   : opcode == op::kLessEqual ? c <= 0
                   : opcode == op::kGreater   ? c > 0
                                              : c >= 0;
      a.setLogical(truth);
      return kEvalOk;
    }
  }
}

// Runs the operator on the top entries of the stack, next being the entry above the top.
int runOperator(EvalValue* stack, EvalValue*& next, uint8_t opcode) {
  int index = kOperatorIndex[opcode];
  if (index < 0) return kEvalIllegalOpcode;
  const OperatorInfo& info = kOperators[index];
  if (next < stack + info.operands) return kEvalStackEmpty;
  EvalValue& b = next[-1];
  if (info.operands == 1) {
    char result = operatorResultLetter(index, 'C', b.type);
    if (result == 0) return kEvalTypeMismatch;
    if (opcode == op::kNegate) {
      b.setNumber('N', -b.value(), b.decimals);
      return kEvalOk;
    }
    int x;
    if (!logicalInteger(b, x)) return kEvalIllegalArgument;
    b.setLogical(x == 0);
    return kEvalOk;
  }
  EvalValue& a = next[-2];
  char result = operatorResultLetter(index, a.type, b.type);
  if (result == 0) return kEvalTypeMismatch;
  --next;
  return binary(a, b, opcode, result);
}

int decimalsOf(ResultDecimals kind, int current) {
  switch (kind) {
    case ResultDecimals::none: return 0;
    case ResultDecimals::four: return 4;
    case ResultDecimals::six: return 6;
    default: return current;  // set by the routine, or kept from the argument
  }
}

// Calls function f on the top entries of the stack, next being the entry above the top (a
// function without arguments pushes its result, as far as last allows).
int runFunction(ExprContext& context, int f, EvalValue* stack, EvalValue*& next, EvalValue* last) {
  if (f < 1 || f > kFunctionCount) return kEvalIllegalOpcode;
  const SignatureClass* cls = signatureClass(context.tables.functions.classes[f]);
  if (cls == nullptr) return kEvalIllegalOpcode;
  int arity = cls->arity();
  if (next < stack + arity) return kEvalStackEmpty;
  EvalValue* args;
  if (arity == 0) {
    if (next > last) return kEvalStackOverflow;
    args = next++;
  } else {
    args = next - arity;
  }
  char letters[4] = {};
  for (int i = 0; i < arity && i < 4; ++i) letters[i] = args[i].type;
  const FunctionInfo& info = kFunctions[f];
  char resultType = signatureResult(kSignatureClasses[info.signatureClass], letters, arity);
  if (resultType == 0) {
    if (arity == 0) --next;
    return kEvalTypeMismatch;
  }
  FunctionCall call{args, args[0], context};
  if (int error = info.routine(call)) return error;
  EvalValue& result = args[0];
  result.type = resultType;
  result.decimals =
      resultType == 'N' ? static_cast<int16_t>(decimalsOf(info.decimals, result.decimals)) : 0;
  if (arity > 0) next -= arity - 1;
  return kEvalOk;
}

void deliver(const EvalValue& v, EvalResult& result) {
  if (v.type != 'L' && v.isNumeric()) {
    setResultNumber(result, v.type, v.value(), v.numberForm(), v.decimals);
    return;
  }
  result.error = 0;
  result.type = v.type;
  result.decimals = 0;
  if (v.type == 'L') {
    setResultText(result.text, v.truth() ? "Y" : "N", 1);
    result.number = v.truth() ? 1 : 0;
  } else {
    setResultText(result.text, v.text, v.length);
    result.number = 0;
  }
}

}  // namespace

// Finds the code's decoded form (the one the context ran last is tried first, inline), runs
// it and puts its value or its error into result. Each step jumps straight to the next one's
// handler (a table of label addresses by step kind), and the step and the stack's top stay in
// registers. The jump table and the step labels keep their own layout.
// clang-format off
void evaluateEquation(std::string_view code, ExprContext& context, EvalResult& result) {
  static const void* const kHandlers[kStepKinds] = {
      &&pushLogical, &&pushText, &&pushNumber, &&fieldNumber, &&fieldDate,
      &&fieldLogical, &&fieldText, &&call, &&addNumbers, &&subtractNumbers,
      &&multiplyNumbers, &&binaryStep, &&negate, &&logicalNot, &&anyOperator,
      &&fail, &&end};
  static_assert(kStepKinds == 17);
  context.invertUsed = false;
  if (code.empty()) {
    setResultError(result, kEvalNoEquation);
    return;
  }
  DecodedCache& cache = context.decoded;
  const DecodedCode* found = &cache.slots[static_cast<std::size_t>(cache.lastFound)];
  if (!sameCode(found->code, code)) [[unlikely]]
    found = &findOrDecode(cache, code);
  const DecodedCode& decoded = *found;
  EvalValue stack[kEvalStackSize];  // left uninitialised: entries are written before they are read
  const int limit = std::clamp(context.tables.evalStackLimit, 0, kEvalStackSize - 1);
  EvalValue* next = stack;  // the entry above the top
  EvalValue* const last = stack + limit;
  int error = kEvalOk;
  const int lastField = lastFieldNumber(context.tables);
  const FieldSource source = fieldSource(context);
  const DecodedStep* step = decoded.steps.data();
#define Q7_NEXT_STEP goto* kHandlers[static_cast<int>((++step)->kind)]
#define Q7_FAIL(code) \
  do {                \
    error = (code);   \
    goto failed;      \
  } while (false)
  goto* kHandlers[static_cast<int>(step->kind)];

pushLogical:
  if (next > last) Q7_FAIL(kEvalStackOverflow);
  (next++)->setLogical(step->real != 0);
  Q7_NEXT_STEP;
pushText: {
  if (next > last) Q7_FAIL(kEvalStackOverflow);
  EvalValue& v = *next++;
  v.type = 'C';
  v.decimals = 0;
  v.setView(decoded.code.data() + step->field, step->length);
  Q7_NEXT_STEP;
}
// clang-format on
pushNumber : {
  if (next > last) Q7_FAIL(kEvalStackOverflow);
  EvalValue& v = *next++;
  v.form = step->form;
  v.formKept = true;
  v.real = step->real;
  v.type = step->letter;
  v.decimals = step->decimals;
  Q7_NEXT_STEP;
}
fieldNumber : {
  int k = static_cast<int>(step->field);
  if (k > lastField) Q7_FAIL(kEvalBadFieldFetch);
  if (next > last) Q7_FAIL(kEvalStackOverflow);
  (next++)->setNumber('N', numberOfField(context, source, k), source.fields[k].decimals);
  Q7_NEXT_STEP;
}
fieldDate:
fieldLogical:
fieldText : {
  int k = static_cast<int>(step->field);
  if (k > lastField) Q7_FAIL(kEvalBadFieldFetch);
  if (next > last) Q7_FAIL(kEvalStackOverflow);
  readField(*next++, context, step->letter, k);
  Q7_NEXT_STEP;
}
call:
  if ((error = runFunction(context, step->code, stack, next, last))) goto failed;
  Q7_NEXT_STEP;
addNumbers : {
  EvalValue& a = next[-2];
  const EvalValue& b = next[-1];
  a.setNumber('N', a.real + b.real, std::max(a.decimals, b.decimals));
  --next;
  Q7_NEXT_STEP;
}
subtractNumbers : {
  EvalValue& a = next[-2];
  const EvalValue& b = next[-1];
  a.setNumber('N', a.real - b.real, std::max(a.decimals, b.decimals));
  --next;
  Q7_NEXT_STEP;
}
multiplyNumbers : {
  EvalValue& a = next[-2];
  const EvalValue& b = next[-1];
  a.setNumber('N', a.real * b.real, std::max(a.decimals, b.decimals));
  --next;
  Q7_NEXT_STEP;
}
binaryStep:
  --next;
  if ((error = binary(next[-1], next[0], step->code, step->letter))) goto failed;
  Q7_NEXT_STEP;
negate : {
  EvalValue& b = next[-1];
  b.setNumber('N', -b.real, b.decimals);
  Q7_NEXT_STEP;
}
logicalNot : {
  EvalValue& b = next[-1];
  int x;
  if (!logicalInteger(b, x)) Q7_FAIL(kEvalIllegalArgument);
  b.setLogical(x == 0);
  Q7_NEXT_STEP;
}
anyOperator:
  if ((error = runOperator(stack, next, step->code))) goto failed;
  Q7_NEXT_STEP;
#undef Q7_NEXT_STEP
#undef Q7_FAIL
fail:
  error = step->error;
  goto failed;
end:
  if (next == stack) {
    error = kEvalStackEmpty;
  } else if (next > stack + 1) {
    error = kEvalExtraOperands;
  } else {
    deliver(stack[0], result);
    return;
  }
failed:
  setResultError(result, error);
}

EvalResult evaluateEquation(std::string_view code, ExprContext& context) {
  EvalResult result;
  evaluateEquation(code, context, result);
  return result;
}

}  // namespace q7
