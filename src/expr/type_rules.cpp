/*
 * Keeps a stack of operand type letters so that a type mismatch shows up without evaluating
 * anything. The operator and function steps read the top letters, look up a result letter and put
 * it in place of the operands; a step that fails leaves the stack as it was.
 */
#include "expr/type_rules.h"

#include "expr/equation.h"
#include "expr/function_table.h"
#include "expr/opcodes.h"

namespace q7 {

int pushType(TypeStack& types, char letter) {
  if (types.count >= kTypeStackSize) return kParseStackOverflow;
  types.letters[types.count++] = letter;
  return kParseOk;
}

int operatorTypeStep(TypeStack& types, uint8_t opcode) {
  const OperatorInfo* info = operatorInfo(opcode);
  if (info == nullptr) return kParseTooFewOperands;
  if (types.count < info->operands) return kParseTooFewOperands;
  char right = types.letters[types.count - 1];
  char left = info->operands == 2 ? types.letters[types.count - 2] : 0;
  char result = operatorResult(*info, left, right);
  if (result == 0) return kParseTypeMismatch;
  // Pop and push in one move: with two operands the count drops by one and the left operand's slot
  // takes the result; with one operand the count stays.
  types.count -= info->operands - 1;
  types.letters[types.count - 1] = result;
  return kParseOk;
}

int functionTypeStep(TypeStack& types, int cls) {
  const SignatureClass* signature = signatureClass(cls);
  if (signature == nullptr) return kParseTooFewOperands;
  int arity = signature->arity();
  if (arity == 0) return pushType(types, signature->result);
  if (types.count < arity) {
    // INVERT with nothing to invert changes nothing; the count of operands tells at the end.
    return cls == 24 ? kParseOk : kParseTooFewOperands;
  }
  // The arguments in written order, leftmost first: with 5 letters pending and arity 3 they start
  // at index 2.
  const char* letters = &types.letters[types.count - arity];
  char result = signatureResult(*signature, letters, arity);
  if (result == 0) return kParseTypeMismatch;
  types.count -= arity - 1;
  types.letters[types.count - 1] = result;
  return kParseOk;
}

}  // namespace q7
