// The byte code of a compiled equation: items in postfix order, each led by an opcode byte.
// There is no header and no end marker; a well-formed code leaves exactly one value.
//
//   0x40 .OR.     0x50 .AND.    0x60 .NOT. (unary)
//   0x70 >  0x71 <  0x72 =  0x73 <> and #  0x74 >=  0x75 <=  0x76 $ (contained in)
//   0x90 binary +  0x91 binary -  0xA0 *  0xA1 /  0xB0 unary minus  0xC0 power (** and ^)
//   0xD0 n        call function n (1 to 60) on the arguments on the stack
//   0xF0, 0xF1    logical constant false, true
//   0xF2 text 00  text constant, ended by a 0x00 byte
//   0xF3 d v[8]   number constant: decimal count d (0 to 16), then the value (mbf.h)
//   0xF4 v[8]     date constant, a day number (never compiled, but run)
//   0xF5 t 00 k   value of field k of the current record, compiled as a field of type t
//
// The high four bits of an operator's opcode are its precedence class: 4 .OR., 5 .AND.,
// 6 .NOT., 7 comparisons and $, 9 additive, 10 multiplicative, 11 unary minus, 12 power,
// 13 function call. A 0x00 byte is never an opcode.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace q7 {

namespace op {
inline constexpr uint8_t kOr = 0x40, kAnd = 0x50, kNot = 0x60;
inline constexpr uint8_t kGreater = 0x70, kLess = 0x71, kEqual = 0x72, kNotEqual = 0x73,
                         kGreaterEqual = 0x74, kLessEqual = 0x75, kContains = 0x76;
inline constexpr uint8_t kAdd = 0x90, kSubtract = 0x91, kMultiply = 0xA0, kDivide = 0xA1;
inline constexpr uint8_t kNegate = 0xB0, kPower = 0xC0, kCall = 0xD0;
inline constexpr uint8_t kFalse = 0xF0, kTrue = 0xF1, kText = 0xF2, kNumber = 0xF3, kDate = 0xF4,
                         kField = 0xF5;
}  // namespace op

constexpr int precedenceClass(uint8_t opcode) { return opcode >> 4; }

// An operator, with its spellings in equations and its type rule. The rule lists the accepted
// operand letters with the result letter: for binary operators triples (left, right, result),
// "**L" meaning any two equal letters; for unary operators pairs (operand, result). The
// compiler's type step and the evaluator's check read the same rule.
struct OperatorInfo {
  uint8_t code;
  std::string_view spelling;
  std::string_view alternative;
  int operands;
  std::string_view types;
};

inline constexpr OperatorInfo kOperators[] = {
    {op::kOr, "", "", 2, "LLL"},  // .OR., .AND. and .NOT. are marked by the lexer
    {op::kAnd, "", "", 2, "LLL"},
    {op::kNot, "", "", 1, "LL"},
    {op::kGreater, ">", "", 2, "**L"},
    {op::kLess, "<", "", 2, "**L"},
    {op::kEqual, "=", "", 2, "**L"},
    {op::kNotEqual, "<>", "#", 2, "**L"},
    {op::kGreaterEqual, ">=", "", 2, "**L"},
    {op::kLessEqual, "<=", "", 2, "**L"},
    {op::kContains, "$", "", 2, "CCL"},
    {op::kAdd, "+", "", 2, "NNNNDDDNDCCC"},
    {op::kSubtract, "-", "", 2, "NNNDDNDNDCCC"},
    {op::kMultiply, "*", "", 2, "NNN"},
    {op::kDivide, "/", "", 2, "NNN"},
    {op::kNegate, "", "", 1, "NN"},  // a "-" where an operand is expected
    {op::kPower, "**", "^", 2, "NNN"},
};
inline constexpr int kOperatorCount = sizeof(kOperators) / sizeof(kOperators[0]);
static_assert(kOperatorCount == 16);

// Index into kOperators by opcode, -1 for bytes that are no operator.
inline constexpr std::array<int8_t, 256> kOperatorIndex = [] {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (int i = 0; i < kOperatorCount; ++i) index[kOperators[i].code] = static_cast<int8_t>(i);
  return index;
}();

constexpr const OperatorInfo* operatorInfo(uint8_t opcode) {
  int i = kOperatorIndex[opcode];
  return i < 0 ? nullptr : &kOperators[i];
}

// The result letter of an operator for its operand letters, or 0 when the rule rejects them.
// For a unary operator `left` is ignored.
constexpr char operatorResult(const OperatorInfo& info, char left, char right) {
  int step = info.operands + 1;
  for (std::size_t i = 0; i + step <= info.types.size(); i += step) {
    std::string_view rule = info.types.substr(i, step);
    if (info.operands == 1) {
      if (rule[0] == right) return rule[1];
    } else if (rule[0] == '*' ? left == right : rule[0] == left && rule[1] == right) {
      return rule[2];
    }
  }
  return 0;
}

// The same rule as a table, for the evaluator: by operator index and the two letters' slots
// (C N D L M, then any other letter).
constexpr int letterSlot(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'N': return 1;
    case 'D': return 2;
    case 'L': return 3;
    case 'M': return 4;
    default: return 5;
  }
}

inline constexpr char kSlotLetters[6] = {'C', 'N', 'D', 'L', 'M', 'X'};

inline constexpr std::array<uint8_t, 256> kLetterSlots = [] {
  std::array<uint8_t, 256> slots{};
  for (int c = 0; c < 256; ++c) slots[c] = static_cast<uint8_t>(letterSlot(static_cast<char>(c)));
  return slots;
}();

inline constexpr auto kOperatorResults = [] {
  std::array<std::array<std::array<char, 6>, 6>, kOperatorCount> table{};
  for (int i = 0; i < kOperatorCount; ++i)
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 6; ++b)
        table[i][a][b] = operatorResult(kOperators[i], kSlotLetters[a], kSlotLetters[b]);
  return table;
}();

// The operator's result letter for its operands' letters (by operator index; for a unary
// operator the left letter is C); 0 when it rejects them. Two letters that are no type letters
// compare equal as texts.
inline char operatorResultLetter(int index, char left, char right) {
  int sa = kLetterSlots[static_cast<unsigned char>(left)];
  int sb = kLetterSlots[static_cast<unsigned char>(right)];
  if ((sa & sb) == 5 && left != right) return 0;  // both 5, the slot of any other letter
  return kOperatorResults[index][sa][sb];
}

}  // namespace q7
