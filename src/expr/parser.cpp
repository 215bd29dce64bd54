// compileEquation: an operator-precedence parser with one operator stack. Operands are
// emitted as they are read; operators wait on the stack until an operator of the same or a
// lower precedence class, a "," or a ")" completes them. Each emitted operator runs the type
// step, so the whole check is one pass from left to right.
#include <algorithm>
#include <array>

#include "expr/equation.h"
#include "expr/function_table.h"
#include "expr/lexer.h"
#include "expr/mbf.h"
#include "expr/opcodes.h"
#include "expr/type_rules.h"

namespace q7 {

namespace {

constexpr int kOperatorStackSize = 26;
constexpr int kMaxNesting = 19;
constexpr uint16_t kMarker = 1;  // a parenthesis on the operator stack, class 0

struct Parser {
  Parser(const ExprTables& t, NormalisedEquation eq) : tables(t), equation(std::move(eq)) {}

  const ExprTables& tables;
  NormalisedEquation equation;
  std::size_t pos = 0;
  bool afterOperand = false;
  int operandCount = 0;
  // Entries: the opcode in the low byte, for a call the function number in the high byte.
  std::array<uint16_t, kOperatorStackSize> operators{};
  // For a call: the nesting level just inside its parentheses, whose counter is its
  // argument count.
  std::array<int, kOperatorStackSize> innerLevel{};
  int operatorCount = 0;
  int operatorLimit = kOperatorStackSize - 1;
  TypeStack types;
  int nesting = 0;
  std::array<int, kMaxNesting + 2> argumentCounters{};
  std::string code;
};

int entryClass(uint16_t entry) { return precedenceClass(static_cast<uint8_t>(entry & 0xFF)); }

// The argument step of a call: variants by argument count, the minimum count of the class,
// the function byte, and the change of the pending operand count.
int argumentStep(Parser& p, uint16_t& entry, int level) {
  int count = p.argumentCounters[level];
  int f = entry >> 8;
  if (f == fn::kSubstr && count == 3) f = fn::kSubstr3;
  if (f == fn::kStr && count == 3) f = fn::kStr3;
  if (f == fn::kStr && count == 2) f = fn::kStr2;
  entry = static_cast<uint16_t>((f << 8) | (entry & 0xFF));
  const SignatureClass* cls = signatureClass(p.tables.functions.classes[f]);
  if (cls != nullptr && count < cls->minimumArguments) return kParseArgumentCount;
  p.code += static_cast<char>(f);
  p.operandCount += cls != nullptr ? cls->operandChange() : 0;
  return p.operandCount < 0 ? kParseMissingOperand : kParseOk;
}

int emit(Parser& p, uint16_t entry, int level) {
  uint8_t opcode = static_cast<uint8_t>(entry & 0xFF);
  p.code += static_cast<char>(opcode);
  if (opcode != op::kCall) return operatorTypeStep(p.types, opcode);
  if (int error = argumentStep(p, entry, level)) return error;
  return functionTypeStep(p.types, p.tables.functions.classes[entry >> 8]);
}

int popAndEmit(Parser& p) {
  --p.operatorCount;
  return emit(p, p.operators[p.operatorCount], p.innerLevel[p.operatorCount]);
}

int pushEntry(Parser& p, uint16_t entry, int level = 0) {
  if (p.operatorCount > p.operatorLimit) return kParseStackOverflow;
  p.operators[p.operatorCount] = entry;
  p.innerLevel[p.operatorCount] = level;
  ++p.operatorCount;
  return kParseOk;
}

// Completes every pending operator of the same or a higher class, then pushes.
int pushRule(Parser& p, uint16_t entry, int level = 0) {
  while (p.operatorCount > 0 && entryClass(entry) <= entryClass(p.operators[p.operatorCount - 1])) {
    if (int error = popAndEmit(p)) return error;
  }
  return pushEntry(p, entry, level);
}

int binaryRule(Parser& p, uint8_t opcode) {
  if (int error = pushRule(p, opcode)) return error;
  if (--p.operandCount < 0) return kParseMissingOperand;
  p.afterOperand = false;
  return kParseOk;
}

int operandRule(Parser& p, char type) {
  ++p.operandCount;
  p.afterOperand = true;
  return pushType(p.types, type);
}

int openLevel(Parser& p) {
  if (++p.nesting > kMaxNesting) return kParseNestingTooDeep;
  p.argumentCounters[p.nesting] = 1;
  p.afterOperand = false;
  return kParseOk;
}

int functionCall(Parser& p, int f) {
  if (int error = pushRule(p, static_cast<uint16_t>((f << 8) | op::kCall), p.nesting + 1))
    return error;
  if (int error = pushEntry(p, kMarker)) return error;
  return openLevel(p);
}

int openParenthesis(Parser& p) {
  if (int error = pushEntry(p, kMarker)) return error;
  return openLevel(p);
}

int closeParenthesis(Parser& p) {
  --p.nesting;
  for (;;) {
    if (p.operatorCount == 0) return kParseUnbalanced;
    if (p.operators[p.operatorCount - 1] == kMarker) {
      --p.operatorCount;
      p.afterOperand = true;
      return kParseOk;
    }
    if (int error = popAndEmit(p)) return error;
  }
}

int comma(Parser& p) {
  if (p.nesting <= 0) return kParseMissingOperand;
  while (p.operatorCount > 0 && p.operators[p.operatorCount - 1] != kMarker) {
    if (int error = popAndEmit(p)) return error;
  }
  ++p.argumentCounters[p.nesting];
  p.afterOperand = false;
  return kParseOk;
}

int oper(Parser& p, uint8_t opcode) {
  if (opcode == op::kAdd || opcode == op::kSubtract) {
    if (!p.afterOperand) {
      if (opcode == op::kAdd) return kParseNoOperand;  // "+" is binary only
      p.afterOperand = false;
      return pushRule(p, op::kNegate);
    }
    return binaryRule(p, opcode);
  }
  if (opcode == op::kNot) {
    p.afterOperand = false;
    return pushRule(p, op::kNot);
  }
  return binaryRule(p, opcode);
}

void emitNumber(std::string& code, uint8_t lead, double value) {
  unsigned char bytes[8];
  writeMbf(mbfFromDouble(value), bytes);
  code += static_cast<char>(lead);
  code.append(reinterpret_cast<const char*>(bytes), 8);
}

int operand(Parser& p, const Token& t) {
  switch (t.kind) {
    case TokenKind::logical:
      p.code += static_cast<char>(t.code ? op::kTrue : op::kFalse);
      return operandRule(p, 'L');
    case TokenKind::text:
      p.code += static_cast<char>(op::kText);
      p.code += t.text;
      p.code += '\0';
      return operandRule(p, 'C');
    case TokenKind::number:
      p.code += static_cast<char>(op::kNumber);
      emitNumber(p.code, static_cast<uint8_t>(t.number), t.value);
      return operandRule(p, 'N');
    case TokenKind::field:
      p.code += static_cast<char>(op::kField);
      p.code += static_cast<char>(t.code);
      p.code += '\0';
      p.code += static_cast<char>(t.number);
      return operandRule(p, static_cast<char>(t.code));
    default: return t.error ? t.error : kParseNoOperand;
  }
}

int step(Parser& p) {
  Token t = readToken(p.equation, p.pos, p.tables);
  switch (t.kind) {
    case TokenKind::function: return functionCall(p, t.number);
    case TokenKind::open: return openParenthesis(p);
    case TokenKind::close: return closeParenthesis(p);
    case TokenKind::comma: return comma(p);
    case TokenKind::op: return oper(p, t.code);
    default: return operand(p, t);
  }
}

int finish(Parser& p, char& type) {
  while (p.operatorCount > 0) {
    if (p.operators[p.operatorCount - 1] == kMarker) return kParseUnbalanced;
    if (int error = popAndEmit(p)) return error;
  }
  if (p.operandCount != 1) return kParseExtraOperands;
  type = p.types.top();
  return type != 0 ? kParseOk : kParseExtraOperands;
}

}  // namespace

CompiledEquation compileEquation(std::string_view text, const ExprTables& tables) {
  CompiledEquation result;
  Parser p(tables, normaliseEquation(text));
  if (p.equation.text.empty()) {
    result.error = kParseNoEquation;
    return result;
  }
  p.operatorLimit = std::clamp(tables.operatorStackLimit, 0, kOperatorStackSize - 1);
  p.argumentCounters.fill(1);
  int error = kParseOk;
  while (error == kParseOk && p.pos < p.equation.text.size()) error = step(p);
  if (error == kParseOk) error = finish(p, result.type);
  result.error = error;
  result.code = std::move(p.code);
  return result;
}

}  // namespace q7
