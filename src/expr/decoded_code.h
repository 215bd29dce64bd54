// Byte code decoded once for the evaluator: the same items as the code, each with its operands
// already read (numbers converted, text constants located, field numbers taken out) and, where
// the types on the stack follow from the code alone, its operator's type rule already applied.
// A run over a database evaluates the same few codes once per record; each context keeps the
// codes it decoded, so a record costs only the steps themselves.
//
// Decoding stops at the first item the evaluator would refuse whatever the record holds (an
// unknown opcode, code cut short, an operator on the wrong types): it becomes a failing step,
// reached only after the steps before it have run, so errors come in the order of the code.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "expr/mbf.h"

namespace q7 {

enum class StepKind : uint8_t {
  pushLogical,   // real: 0 or 1
  pushText,      // offset, length: a text in the code
  pushNumber,    // letter N or D, decimals, form and real
  fieldNumber,   // field: read as N
  fieldDate,     // field: read as D
  fieldLogical,  // field: read as L
  fieldText,     // field: a text with the letter
  call,          // code: the function number
  addNumbers,    // two N entries to one N
  subtractNumbers,
  multiplyNumbers,
  binary,       // code: the operator, letter: its result, operand types already checked
  negate,       // an N entry
  logicalNot,   // an L entry
  anyOperator,  // code: the operator, types checked when it runs (they follow a call)
  fail,         // error: the evaluation error code
  end,          // after the last step
};
inline constexpr int kStepKinds = static_cast<int>(StepKind::end) + 1;

struct DecodedStep {
  StepKind kind;
  uint8_t code = 0;
  char letter = 0;
  int16_t decimals = 0;
  int error = 0;
  uint32_t field = 0;  // field number, or a text's offset in the code
  uint32_t length = 0;
  double real = 0;
  Mbf form = 0;
};

struct DecodedCode {
  std::string code;                // the byte code decoded; text constants point into it
  std::vector<DecodedStep> steps;  // ended by a step of kind end (or fail)
};

// The codes a context decoded, found again by their bytes. A slot is refilled when all are
// used, keeping its memory, so a long run allocates nothing once its codes are decoded.
struct DecodedCache {
  static constexpr int kSlots = 16;
  std::array<DecodedCode, kSlots> slots;
  int used = 0;
  int lastFound = 0;
  int nextRefill = 0;
};

// Decodes code into decoded (its previous contents reused).
void decodeCode(std::string_view code, DecodedCode& decoded);

// True when kept holds the bytes of code. Compares eight bytes at a time, the last eight
// overlapping the ones before: a run over records asks for the same code again and again.
inline bool sameCode(const std::string& kept, std::string_view code) {
  std::size_t n = code.size();
  if (kept.size() != n) return false;
  const char* a = kept.data();
  const char* b = code.data();
  auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (n < 8) {
    if (n < 4) {
      for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
      return true;
    }
    auto half = [](const char* p) {
      uint32_t w;
      std::memcpy(&w, p, 4);
      return w;
    };
    return ((half(a) ^ half(b)) | (half(a + n - 4) ^ half(b + n - 4))) == 0;
  }
  uint64_t differ = word(a + n - 8) ^ word(b + n - 8);
  if (n <= 24) {
    std::size_t middle = n > 16 ? 8 : n - 8;  // the second word: bytes 8 to 15, or the first again
    return (differ | (word(a) ^ word(b)) | (word(a + middle) ^ word(b + middle))) == 0;
  }
  for (std::size_t i = 0; i + 8 < n; i += 8) differ |= word(a + i) ^ word(b + i);
  return differ == 0;
}

// The decoded form of code, decoded now when the cache does not hold it yet. The evaluator
// first tries the slot it found last (lastFound) itself.
const DecodedCode& findOrDecode(DecodedCache& cache, std::string_view code);

}  // namespace q7
