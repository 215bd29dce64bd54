// evaluateEquation: a stack machine over typed values. Operands are pushed as the code names
// them; operators and function calls pop their operands and push their result. Nothing is
// parsed and nothing is allocated on the way: constants come ready in the code, fields are
// cut from the record by number, texts are views or live in the stack entries' buffers.
#include <algorithm>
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

struct Machine {
  Machine(ExprContext& c, std::string_view text, int stackLimit)
      : context(c),
        code(reinterpret_cast<const unsigned char*>(text.data())),
        size(text.size()),
        limit(stackLimit) {}

  ExprContext& context;
  const unsigned char* code;
  std::size_t size;
  std::size_t pos = 0;
  int top = -1;  // index of the top entry
  int limit;
  EvalValue stack[kEvalStackSize];  // left uninitialised: entries are written before they are read
};

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

int push(Machine& m, EvalValue*& slot) {
  if (m.top + 1 > m.limit) return kEvalStackOverflow;
  slot = &m.stack[++m.top];
  return kEvalOk;
}

// A field's value: its text from the record image or the field texts, padded with blanks or
// cut to its width, then read by the type letter the code was compiled with.
int pushField(Machine& m, char type, int k) {
  const ExprTables& tables = m.context.tables;
  const RecordValues& record = m.context.record;
  if (k < 1 || k > lastFieldNumber(tables)) return kEvalBadFieldFetch;
  EvalValue* v;
  if (int error = push(m, v)) return error;
  const ExprField& field = tables.fields[k];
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
    raw = record.texts[k].data();
    rawLength = std::min(width, record.texts[k].size());
  }
  switch (type) {
    case 'N':
      v->setNumber('N', readDecimal(raw, rawLength, false), field.decimals);
      return kEvalOk;
    case 'D':
      v->setNumber('D', dayNumberFromText({raw, rawLength}), 0);
      return kEvalOk;
    case 'L': {
      char first = rawLength > 0 ? raw[0] : ' ';
      v->setLogical(first == 'T' || first == 't' || first == 'Y' || first == 'y');
      return kEvalOk;
    }
    default:
      v->type = type;
      v->decimals = 0;
      if (rawLength == width) {
        v->setView(raw, rawLength);
      } else {
        std::memcpy(v->buffer, raw, rawLength);
        std::memset(v->buffer + rawLength, ' ', width - rawLength);
        v->setBuilt(width);
      }
      return kEvalOk;
  }
}

int pushOperand(Machine& m, uint8_t opcode) {
  EvalValue* v;
  switch (opcode) {
    case op::kFalse:
    case op::kTrue:
      if (int error = push(m, v)) return error;
      v->setLogical(opcode == op::kTrue);
      return kEvalOk;
    case op::kText: {
      if (int error = push(m, v)) return error;
      const char* start = reinterpret_cast<const char*>(m.code + m.pos);
      const void* nul = std::memchr(start, 0, m.size - m.pos);
      std::size_t n = nul ? static_cast<const char*>(nul) - start : m.size - m.pos;
      v->type = 'C';
      v->decimals = 0;
      v->setView(start, n);
      m.pos += nul ? n + 1 : n;
      return kEvalOk;
    }
    case op::kNumber:
    case op::kDate: {
      std::size_t need = opcode == op::kNumber ? 9 : 8;
      if (m.size - m.pos < need) return kEvalIllegalOpcode;
      if (int error = push(m, v)) return error;
      v->setNumberForm(opcode == op::kNumber ? 'N' : 'D', readMbf(m.code + m.pos + need - 8),
                       opcode == op::kNumber ? m.code[m.pos] : 0);
      m.pos += need;
      return kEvalOk;
    }
    default: {  // op::kField
      if (m.size - m.pos < 3) return kEvalIllegalOpcode;
      char type = static_cast<char>(m.code[m.pos]);
      int k = m.code[m.pos + 2];
      m.pos += 3;
      return pushField(m, type, k);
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

int binary(EvalValue& a, const EvalValue& b, uint8_t opcode, char resultType) {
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
  if (sa == 5 && sb == 5 && a != b) return 0;
  return kOperatorResults[index][sa][sb];
}

int runOperator(Machine& m, uint8_t opcode) {
  int index = kOperatorIndex[opcode];
  if (index < 0) return kEvalIllegalOpcode;
  const OperatorInfo* info = &kOperators[index];
  if (m.top + 1 < info->operands) return kEvalStackEmpty;
  EvalValue& b = m.stack[m.top];
  if (info->operands == 1) {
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
  EvalValue& a = m.stack[m.top - 1];
  char result = resultOf(index, a.type, b.type);
  if (result == 0) return kEvalTypeMismatch;
  --m.top;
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

int runFunction(Machine& m) {
  if (m.pos >= m.size) return kEvalIllegalOpcode;
  int f = m.code[m.pos++];
  if (f < 1 || f > kFunctionCount) return kEvalIllegalOpcode;
  const SignatureClass* cls = signatureClass(m.context.tables.functions.classes[f]);
  if (cls == nullptr) return kEvalIllegalOpcode;
  int arity = cls->arity();
  if (m.top + 1 < arity) return kEvalStackEmpty;
  EvalValue* args;
  if (arity == 0) {
    if (int error = push(m, args)) return error;
  } else {
    args = &m.stack[m.top - arity + 1];
  }
  char letters[4] = {};
  for (int i = 0; i < arity && i < 4; ++i) letters[i] = args[i].type;
  const FunctionInfo& info = kFunctions[f];
  char resultType = signatureResult(kSignatureClasses[info.signatureClass], letters, arity);
  if (resultType == 0) {
    if (arity == 0) --m.top;
    return kEvalTypeMismatch;
  }
  FunctionCall call{args, args[0], m.context};
  if (int error = kFunctionRoutines[f](call)) return error;
  EvalValue& result = args[0];
  result.type = resultType;
  result.decimals = resultType == 'N' ? static_cast<int16_t>(decimalsOf(info.decimals, result.decimals)) : 0;
  if (arity > 0) m.top -= arity - 1;
  return kEvalOk;
}

int run(Machine& m) {
  while (m.pos < m.size) {
    uint8_t opcode = m.code[m.pos++];
    int error;
    if (opcode >= op::kFalse && opcode <= op::kField) {
      error = pushOperand(m, opcode);
    } else if (opcode == op::kCall) {
      error = runFunction(m);
    } else {
      error = runOperator(m, opcode);
    }
    if (error) return error;
  }
  if (m.top < 0) return kEvalStackEmpty;
  if (m.top > 0) return kEvalExtraOperands;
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
    writeMbf(v.number, bytes);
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
  Machine m(context, code, std::clamp(context.tables.evalStackLimit, 0, kEvalStackSize - 1));
  if (int error = run(m)) {
    result.text.clear();
    result.error = error;
    return;
  }
  deliver(m.stack[0], result);
}

EvalResult evaluateEquation(std::string_view code, ExprContext& context) {
  EvalResult result;
  evaluateEquation(code, context, result);
  return result;
}

}  // namespace q7
