// The lexer of equations: normalisation of the whole text, then one token at a time.
//
// Normalisation: the text ends at its first NUL. Outside quoted stretches ('...', "...",
// \...\, [...]; an unclosed one runs to the end) small letters become capitals and blanks are
// deleted; then a ";" ends the equation, and a "." that begins .NOT. .AND. .OR. or one of
// .T. .F. .Y. .N. is marked as that operator or constant. Other dots stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expr/tables.h"

namespace q7 {

enum class Mark : uint8_t {
  none,
  notOperator,
  andOperator,
  orOperator,
  trueConstant,
  falseConstant
};

struct NormalisedEquation {
  std::string text;
  std::vector<Mark> marks;  // one per character; set at the leading "." of a marked word
};

NormalisedEquation normaliseEquation(std::string_view text);

enum class TokenKind : uint8_t {
  function,
  open,
  close,
  comma,
  op,
  logical,
  text,
  number,
  field,
  error
};

struct Token {
  TokenKind kind = TokenKind::error;
  uint8_t code = 0;       // op: the opcode (0x90 and 0x91 for + and -); logical: 1 true;
                          // field: its type letter
  int number = 0;         // function: its number; field: its number; number: its decimal count
  double value = 0;       // number: its value
  std::string_view text;  // text constant, without its quotes
  int error = 0;          // error: the parse error code
};

// Reads the token at pos and moves pos past it. Function names are looked up in the tables'
// function table, field names in their field table.
Token readToken(const NormalisedEquation& equation, std::size_t& pos, const ExprTables& tables);

}  // namespace q7
