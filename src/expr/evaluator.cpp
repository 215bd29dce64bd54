// evaluateEquation: a stack machine over typed values. Operands are pushed as the code names
// them; operators and function calls pop their operands and push their result. Nothing is
// parsed and nothing is allocated on the way: constants come ready in the code, fields are
// cut from the record by number, texts are views or live in the stack entries' buffers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "expr/dates.h"
#include "expr/equation.h"
#include "expr/function_table.h"
#include "expr/functions.h"
#include "expr/number_text.h"
#include "expr/opcodes.h"

namespace q7 {

namespace {

constexpr int kEvalStackSize = 20;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A field's value: its text from the record image or the field texts, padded with blanks or
// cut to its width, then read by the type letter the code was compiled with.
void readField(EvalValue& v, const ExprContext& context, char type, int k) {
  const ExprTables& tables = context.tables;
  const RecordValues& record = context.record;
  const ExprField& field = tables.fields[static_cast<std::size_t>(k)];
  std::size_t width = std::min(static_cast<std::size_t>(field.width), kMaxText + 1);
  const char* raw = "";
  std::size_t rawLength = 0;
  if (record.hasImage && k <= tables.databaseFieldCount) {
    std::size_t offset = static_cast<std::size_t>(field.offset);
    if (offset < record.image.size()) {
      raw = record.image.data() + offset;
      rawLength = std::min(width, record.image.size() - offset);
    }
  } else if (k < static_cast<int>(record.texts.size())) {
    raw = record.texts[static_cast<std::size_t>(k)].data();
    rawLength = std::min(width, record.texts[static_cast<std::size_t>(k)].size());
  }
  switch (type) {
    case 'N':
      v.setNumber('N', readDecimalInline(raw, rawLength, false), field.decimals);
      return;
    case 'D':
      v.setNumber('D', dayNumberFromText({raw, rawLength}), 0);
      return;
    case 'L': {
      char first = rawLength > 0 ? raw[0] : ' ';
      v.setLogical(first == 'T' || first == 't' || first == 'Y' || first == 'y');
      return;
    }
    default:
      v.type = type;
      v.decimals = 0;
      if (rawLength == width) {
        v.setView(raw, rawLength);
      } else {
        std::memcpy(v.buffer, raw, rawLength);
        std::memset(v.buffer + rawLength, ' ', width - rawLength);
        v.setBuilt(width);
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
    case op::kMultiply:
      a.setNumber('N', a.value() * b.value(), decimals);
      return kEvalOk;
    case op::kDivide:
      if (b.value() == 0) return kEvalIllegalArgument;
      a.setNumber('N', a.value() / b.value(), decimals);
      return kEvalOk;
    case op::kPower:
      a.setNumber('N', std::pow(a.value(), b.value()), decimals);
      return kEvalOk;
    case op::kAnd:
    case op::kOr: {
      int x, y;
      if (!logicalInteger(a, x) || !logicalInteger(b, y)) return kEvalIllegalArgument;
      a.setLogical(opcode == op::kAnd ? (x & y) != 0 : (x | y) != 0);
      return kEvalOk;
    }
    case op::kContains:
      a.setLogical(contains(a, b));
      return kEvalOk;
    default: {
      int c = compare(a, b);
      bool truth = opcode == op::kEqual          ? c == 0
                   : opcode == op::kNotEqual     ? c != 0
                   : opcode == op::kLess         ? c < 0
                   : opcode == op::kLessEqual    ? c <= 0
                   : opcode == op::kGreater      ? c > 0
                                                 : c >= 0;
      a.setLogical(truth);
      return kEvalOk;
    }
  }
}

// The operator's result letter for its operands' letters; 0 when it rejects them. Two letters
// that are no type letters compare equal as texts.
char resultOf(int index, char a, char b) {
  int sa = kLetterSlots[static_cast<unsigned char>(a)];
  int sb = kLetterSlots[static_cast<unsigned char>(b)];
  if ((sa & sb) == 5 && a != b) return 0;  // both 5, the slot of any other letter
  return kOperatorResults[index][sa][sb];
}

// By opcode: a binary operator that takes two numbers (and gives a number or, comparing, a
// logical value).
constexpr std::array<bool, 256> kTakesTwoNumbers = [] {
  std::array<bool, 256> takes{};
  for (int i = 0; i < kOperatorCount; ++i)
    takes[kOperators[i].code] = kOperators[i].operands == 2 && kOperatorResults[i][1][1] != 0;
  return takes;
}();

// Runs the operator on the top entries of the stack, next being the entry above the top.
int runOperator(EvalValue* stack, EvalValue*& next, uint8_t opcode) {
  // Two numbers, the common case: the operators that take them need no rule looked up.
  if (kTakesTwoNumbers[opcode] && next >= stack + 2 && next[-1].type == 'N' &&
      next[-2].type == 'N') {
    --next;
    return binary(next[-1], next[0], opcode, 'N');
  }
  int index = kOperatorIndex[opcode];
  if (index < 0) return kEvalIllegalOpcode;
  const OperatorInfo& info = kOperators[index];
  if (next < stack + info.operands) return kEvalStackEmpty;
  EvalValue& b = next[-1];
  if (info.operands == 1) {
    char result = resultOf(index, 'C', b.type);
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
  char result = resultOf(index, a.type, b.type);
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
int runFunction(ExprContext& context, int f, EvalValue* stack, EvalValue*& next,
                EvalValue* last) {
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
  if (int error = kFunctionRoutines[f](call)) return error;
  EvalValue& result = args[0];
  result.type = resultType;
  result.decimals = resultType == 'N' ? static_cast<int16_t>(decimalsOf(info.decimals, result.decimals)) : 0;
  if (arity > 0) next -= arity - 1;
  return kEvalOk;
}

// Runs the code on the stack, whose entries 0 to limit may be used; leaves the result in
// entry 0. The place in the code and the stack's top are kept in locals so that they stay in
// registers.
int run(ExprContext& context, std::string_view text, EvalValue* stack, int limit) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  EvalValue* next = stack;  // the entry above the top
  EvalValue* const last = stack + limit;
  while (at < end) {
    uint8_t opcode = *at++;
    auto left = [&] { return static_cast<std::size_t>(end - at); };
    switch (opcode) {
      case op::kFalse:
      case op::kTrue:
        if (next > last) return kEvalStackOverflow;
        (next++)->setLogical(opcode == op::kTrue);
        break;
      case op::kText: {
        if (next > last) return kEvalStackOverflow;
        EvalValue& v = *next++;
        const char* start = reinterpret_cast<const char*>(at);
        const void* nul = std::memchr(start, 0, left());
        std::size_t n = nul ? static_cast<const char*>(nul) - start : left();
        v.type = 'C';
        v.decimals = 0;
        v.setView(start, n);
        at += nul ? n + 1 : n;
        break;
      }
      case op::kNumber:
      case op::kDate: {
        std::size_t need = opcode == op::kNumber ? 9 : 8;
        if (left() < need) return kEvalIllegalOpcode;
        if (next > last) return kEvalStackOverflow;
        (next++)->setNumberForm(opcode == op::kNumber ? 'N' : 'D', readMbf(at + need - 8),
                                opcode == op::kNumber ? at[0] : 0);
        at += need;
        break;
      }
      case op::kField: {
        if (left() < 3) return kEvalIllegalOpcode;
        char type = static_cast<char>(at[0]);
        int k = at[2];
        at += 3;
        if (k < 1 || k > lastFieldNumber(context.tables)) return kEvalBadFieldFetch;
        if (next > last) return kEvalStackOverflow;
        readField(*next++, context, type, k);
        break;
      }
      case op::kCall: {
        if (at == end) return kEvalIllegalOpcode;
        if (int error = runFunction(context, *at++, stack, next, last)) return error;
        break;
      }
      default:
        if (int error = runOperator(stack, next, opcode)) return error;
    }
  }
  if (next == stack) return kEvalStackEmpty;
  if (next > stack + 1) return kEvalExtraOperands;
  return kEvalOk;
}

void clear(EvalResult& result) {
  result.number = 0;
  result.type = 0;
  result.decimals = 0;
  result.error = 0;
}

// Copies into the result's text, reusing its room (a result of the same length as the last
// one, as a run over records gives, is a plain copy).
inline void setText(std::string& to, const char* from, std::size_t n) {
  if (to.size() != n) to.resize(n);
  if (n) std::memcpy(to.data(), from, n);
}

void deliver(const EvalValue& v, EvalResult& result) {
  result.type = v.type;
  result.decimals = v.type == 'N' ? v.decimals : 0;
  if (v.type == 'L') {
    setText(result.text, v.truth() ? "Y" : "N", 1);
    result.number = v.truth() ? 1 : 0;
  } else if (v.isNumeric()) {
    unsigned char bytes[8];
    writeMbf(v.numberForm(), bytes);
    setText(result.text, reinterpret_cast<const char*>(bytes), 8);
    result.number = v.value();
  } else {
    setText(result.text, v.text, v.length);
  }
}

}  // namespace

void evaluateEquation(std::string_view code, ExprContext& context, EvalResult& result) {
  clear(result);
  context.invertUsed = false;
  if (code.empty()) {
    result.text.clear();
    result.error = kEvalNoEquation;
    return;
  }
  EvalValue stack[kEvalStackSize];  // left uninitialised: entries are written before they are read
  int limit = std::clamp(context.tables.evalStackLimit, 0, kEvalStackSize - 1);
  if (int error = run(context, code, stack, limit)) {
    result.text.clear();
    result.error = error;
    return;
  }
  deliver(stack[0], result);
}

EvalResult evaluateEquation(std::string_view code, ExprContext& context) {
  EvalResult result;
  evaluateEquation(code, context, result);
  return result;
}

}  // namespace q7
