// The expression language: compileEquation turns the text of an equation into postfix byte
// code (format: opcodes.h) with its result type; evaluateEquation runs that code against the
// current record. The byte code is a file format: it is kept in index key equations, in the
// hand-over block and in input form files.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "expr/decoded_code.h"
#include "expr/tables.h"

namespace q7 {

// Parse error codes. Their texts are in messages.h. A type stack that would hold more than 26
// pending operands is refused with kParseStackOverflow as well.
enum ParseError : int {
  kParseOk = 0,
  kParseNoEquation = 1,
  kParseStackOverflow = 2,
  kParseMissingOperand = 3,
  kParseUnbalanced = 4,
  kParseIllegalDatabase = 5,  // never raised
  kParseFieldOutOfRange = 6,  // a name whose field number does not fit the code's byte
  kParseNoOperand = 7,
  kParseNumberOverflow = 8,  // a constant beyond the number format's range
  kParseInvalidNumber = 9,
  kParseTooFewOperands = 10,
  kParseTypeMismatch = 11,
  kParseExtraOperands = 12,
  kParseArgumentCount = 13,
  kParseNestingTooDeep = 14,  // more than 19 nested parentheses; no text of its own
};

// Evaluation error codes. Their texts are in messages.h.
enum EvalError : int {
  kEvalOk = 0,
  kEvalNoEquation = 1,
  kEvalIllegalOpcode = 2,
  kEvalTypeMismatch = 3,
  kEvalStackOverflow = 4,
  kEvalStackEmpty = 5,
  kEvalIllegalArgument = 6,
  kEvalBadFieldFetch = 7,  // a field number that is not in the field table
  kEvalOverflow = 8,
  kEvalExtraOperands = 9,
  kEvalOutOfMemory = 10,  // never raised
};

struct CompiledEquation {
  std::string code;  // the byte code; incomplete and not to be used when error is not 0
  char type = 0;     // result type letter, meaningful when error is 0
  int error = 0;     // ParseError
};

CompiledEquation compileEquation(std::string_view text, const ExprTables& tables);

// The current record as the evaluator reads it. Fields 1 to databaseFieldCount are cut from
// the record image by the table's offsets and widths when an image is set (nothing is copied);
// otherwise, and for extra entries after the database's fields, texts[k] is field k's value.
// A value is padded with blanks or cut to the field's width when it is read.
struct RecordValues {
  uint16_t currentRecord = 0;  // 0: no current record
  bool deleted = false;
  bool hasImage = false;
  std::string_view image;
  std::vector<std::string> texts;  // 1-based; entry 0 unused

  void setImage(std::string_view recordImage) {
    image = recordImage;
    hasImage = true;
  }
};

// What an evaluation reads and the flags it shares with its caller.
struct ExprContext {
  ExprTables tables;
  RecordValues record;
  bool suppressInvert = false;  // set by a caller: INVERT returns its argument unchanged
  bool invertUsed = false;      // cleared by every evaluation, set when INVERT runs
  std::mt19937_64 random{std::random_device{}()};  // RAND(), seeded once per context
  DecodedCache decoded;                            // the codes evaluated with this context, decoded
};

// The tables of the block (tablesFromHandover) and its current record number; the field
// values and the deletion mark are the record walker's to set.
void fillFromHandover(ExprContext& context, const HandoverBlock& block);

struct EvalResult {
  std::string text;   // C, M: the text; L: "Y" or "N"; N, D: the 8-byte number form
  double number = 0;  // N: the number; D: the day number; L: 1 or 0
  char type = 0;
  int decimals = 0;
  int error = 0;  // EvalError
};

// Runs the code. No function routine evaluates an equation, so an evaluation never runs
// inside another one on the same context. A result beyond the number format's range, or arithmetic
// that fails, raises Failure 6 (frame/failure.h) for the module's error trap. Reusing one
// EvalResult across calls keeps evaluation free of heap allocation for short texts and numbers.
void evaluateEquation(std::string_view code, ExprContext& context, EvalResult& result);
EvalResult evaluateEquation(std::string_view code, ExprContext& context);

// The code as upper-case hex pairs separated by one blank ("F5 4E 00 01").
std::string hexBytes(std::string_view code);

}  // namespace q7
