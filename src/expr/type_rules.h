// The type step of the compiler: each emitted operator or function call checks the letters on
// the type stack (one per pending operand) and replaces its operands by its result letter.
#pragma once

#include <array>
#include <cstdint>

namespace q7 {

inline constexpr int kTypeStackSize = 26;

struct TypeStack {
  std::array<char, kTypeStackSize> letters{};
  int count = 0;
  char top() const { return count > 0 ? letters[count - 1] : 0; }
};

// Pushes an operand's letter; kParseStackOverflow when 26 are pending already.
int pushType(TypeStack& types, char letter);
// The type step for an emitted operator opcode; 0 or the parse error code.
int operatorTypeStep(TypeStack& types, uint8_t opcode);
// The type step for a call of a function of signature class cls; 0 or the parse error code.
int functionTypeStep(TypeStack& types, int cls);

}  // namespace q7
