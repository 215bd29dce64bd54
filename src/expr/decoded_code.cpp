// Decoding byte code into steps, and the cache of decoded codes.
#include "expr/decoded_code.h"

#include <cstring>

#include "expr/equation.h"
#include "expr/opcodes.h"

namespace q7 {

namespace {

// The letters on the stack while decoding, as long as they follow from the code: a function's
// argument count and result come from the tables when it runs, so after a call the letters
// are unknown and operators check their operands as they run.
struct LetterStack {
  static constexpr int kDepth = 32;
  char letters[kDepth];
  int depth = 0;
  // Once false it stays false to the end of the code, since nothing sets it back.
  bool known = true;

  // A push beyond 32 letters is no decoding error: it only ends the tracking, and the operators
  // that follow are left to be checked as they run.
  void push(char letter) {
    if (!known) return;
    if (depth == kDepth) {
      known = false;
      return;
    }
    letters[depth++] = letter;
  }
};

// Every letter other than N, D and L reads as a text; the caller keeps the letter itself in the
// step.
StepKind fieldKind(char letter) {
  switch (letter) {
    case 'N': return StepKind::fieldNumber;
    case 'D': return StepKind::fieldDate;
    case 'L': return StepKind::fieldLogical;
    default: return StepKind::fieldText;
  }
}

// The step for operator opcode (index in kOperators) on letters that are known; a failing
// step when the stack cannot take it.
DecodedStep operatorStep(uint8_t opcode, int index, LetterStack& stack) {
  const OperatorInfo& info = kOperators[index];
  // With the letters known, too few operands here means too few on every run, so the error can be
  // settled now.
  if (stack.depth < info.operands) return {.kind = StepKind::fail, .error = kEvalStackEmpty};
  char right = stack.letters[stack.depth - 1];
  // A one-operand operator gets 'C' as its left letter, the same filler runOperator passes, so
  // both ways apply the same type rule.
  char left = info.operands == 2 ? stack.letters[stack.depth - 2] : 'C';
  char result = operatorResultLetter(index, left, right);
  if (result == 0) return {.kind = StepKind::fail, .error = kEvalTypeMismatch};
  stack.depth -= info.operands;
  // Only two N operands get the direct arithmetic steps. With a D on either side the step stays
  // binary, which takes its result type from the step's letter.
  bool numbers = info.operands == 2 && left == 'N' && right == 'N';
  DecodedStep step{.kind = StepKind::binary, .code = opcode, .letter = result};
  if (numbers && opcode == op::kAdd) step.kind = StepKind::addNumbers;
  if (numbers && opcode == op::kSubtract) step.kind = StepKind::subtractNumbers;
  if (numbers && opcode == op::kMultiply) step.kind = StepKind::multiplyNumbers;
  if (opcode == op::kNegate) step.kind = StepKind::negate;
  if (opcode == op::kNot) step.kind = StepKind::logicalNot;
  stack.push(result);
  return step;
}

void decodeSteps(std::string_view code, DecodedCode& decoded) {
  // The copy comes first because text offsets are counted from it, and the evaluator's views point
  // into it after the caller's code may be gone.
  decoded.code.assign(code);
  decoded.steps.clear();
  std::vector<DecodedStep>& steps = decoded.steps;
  const auto* begin = reinterpret_cast<const unsigned char*>(decoded.code.data());
  const auto* at = begin;
  const auto* end = begin + decoded.code.size();
  auto left = [&] { return static_cast<std::size_t>(end - at); };
  auto fail = [&](int error) { steps.push_back({.kind = StepKind::fail, .error = error}); };
  LetterStack letters;
  while (at < end) {
    uint8_t opcode = *at++;
    switch (opcode) {
      case op::kFalse:
      case op::kTrue:
        steps.push_back({.kind = StepKind::pushLogical, .real = opcode == op::kTrue ? 1.0 : 0.0});
        letters.push('L');
        break;
      case op::kText: {
        // A text runs to its zero byte or, without one, to the end of the code. "AB" and a zero
        // give length 2 and move on by 3 bytes; "AB" at the very end moves on by 2.
        const void* nul = std::memchr(at, 0, left());
        std::size_t n = nul ? static_cast<const unsigned char*>(nul) - at : left();
        steps.push_back({.kind = StepKind::pushText,
                         .field = static_cast<uint32_t>(at - begin),
                         .length = static_cast<uint32_t>(n)});
        at += nul ? n + 1 : n;
        letters.push('C');
        break;
      }
      case op::kNumber:
      case op::kDate: {
        bool number = opcode == op::kNumber;
        // A number has a byte of decimals before its 8-byte form, a date has the form alone, so
        // the form starts at offset need - 8: 1 or 0.
        std::size_t need = number ? 9 : 8;
        if (left() < need) return fail(kEvalIllegalOpcode);
        Mbf form = readMbf(at + need - 8);
        steps.push_back({.kind = StepKind::pushNumber,
                         .letter = number ? 'N' : 'D',
                         .decimals = static_cast<int16_t>(number ? at[0] : 0),
                         .real = mbfToDouble(form),
                         .form = form});
        at += need;
        letters.push(number ? 'N' : 'D');
        break;
      }
      case op::kField: {
        // Operand bytes 4E 00 01 give letter N and field 1; the middle byte is not read.
        if (left() < 3) return fail(kEvalIllegalOpcode);
        // Zero must be caught here, because the evaluator compares a field number only with the
        // last one in the table.
        if (at[2] == 0) return fail(kEvalBadFieldFetch);  // never a field number
        char letter = static_cast<char>(at[0]);
        steps.push_back({.kind = fieldKind(letter), .letter = letter, .field = at[2]});
        at += 3;
        letters.push(letter);
        break;
      }
      case op::kCall:
        if (at == end) return fail(kEvalIllegalOpcode);
        steps.push_back({.kind = StepKind::call, .code = *at++});
        // Even an operator on two constants after the call becomes anyOperator.
        letters.known = false;
        break;
      default: {
        int index = kOperatorIndex[opcode];
        if (index < 0) return fail(kEvalIllegalOpcode);
        if (!letters.known) {
          steps.push_back({.kind = StepKind::anyOperator, .code = opcode});
          break;
        }
        DecodedStep step = operatorStep(opcode, index, letters);
        steps.push_back(step);
        if (step.kind == StepKind::fail) return;
      }
    }
  }
}

}  // namespace

// The evaluator jumps from step to step without a bounds check, so the list must close with end or
// fail. Empty code gives a lone end step.
void decodeCode(std::string_view code, DecodedCode& decoded) {
  decodeSteps(code, decoded);
  if (decoded.steps.empty() || decoded.steps.back().kind != StepKind::fail)
    decoded.steps.push_back({.kind = StepKind::end});
}

// The returned reference holds its code only until the slot is refilled.
const DecodedCode& findOrDecode(DecodedCache& cache, std::string_view code) {
  for (int i = 0; i < cache.used; ++i) {
    DecodedCode& slot = cache.slots[static_cast<std::size_t>(i)];
    if (sameCode(slot.code, code)) {
      cache.lastFound = i;
      return slot;
    }
  }
  int i;
  if (cache.used < DecodedCache::kSlots) {
    i = cache.used++;
  } else {
    // Full slots are refilled in turn: the 17th different code replaces slot 0, the next one slot
    // 1, and after slot 15 it starts again at 0.
    i = cache.nextRefill;
    cache.nextRefill = (i + 1) % DecodedCache::kSlots;
  }
  DecodedCode& slot = cache.slots[static_cast<std::size_t>(i)];
  decodeCode(code, slot);
  cache.lastFound = i;
  return slot;
}

}  // namespace q7
