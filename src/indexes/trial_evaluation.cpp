/*
 * Walks compiled equation code once with a stack of descriptions in place of values. The run loop
 * decodes an opcode and pushes a description for a constant or field, or hands operators and
 * function calls to helpers that pop their arguments, look up the result type and push one result.
 * Failures inside the helpers are left in a shared error code, which the loop tests before it
 * takes the next opcode. The one description left at the end gives the key's type and length.
 */
#include "indexes/trial_evaluation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "expr/equation.h"
#include "expr/function_table.h"
#include "expr/functions.h"
#include "expr/mbf.h"
#include "expr/opcodes.h"

namespace q7 {

namespace {

constexpr int kMaxText = 254;  // the language's longest text
constexpr int kNumberLength = 8;
constexpr int kDateLength = 10;  // a date as it is shown

// What the trial knows of a value: its type and length, and for a number constant of the
// equation its value.
struct Described {
  char type = 0;
  int length = 0;
  // Set by a number literal and kept through negation only; the result of any other operator or
  // function counts as computed, even the sum of two literals.
  std::optional<double> constant;
};

// The clamp lets callers pass plain arithmetic: a 5-wide text taken from position 9 works out at 5
// - 9 + 1 = -3 and becomes 0, and two 200-wide texts joined become 254.
Described text(int length) { return {'C', std::clamp(length, 0, kMaxText), {}}; }
Described number() { return {'N', kNumberLength, {}}; }
Described date() { return {'D', kDateLength, {}}; }
Described logical() { return {'L', 1, {}}; }

// Function numbers whose result length is worked out below.
namespace f {
constexpr int kLower = 4, kSpace = 5, kTrim = 6, kUpper = 7, kChr = 9, kSubstr = 10, kSubstr3 = 11,
              kCdow = 16, kCmonth = 17, kDtoc = 21, kDbf = 30, kField = 31, kIf = 32, kTime = 33,
              kWord = 37, kZblank = 38, kWUpper = 39, kFUpper = 40, kReplicate = 41, kInvert = 43,
              kStr = 44, kStr2 = 45, kStr3 = 46, kIif = 47, kLeft = 51, kLtrim = 52, kRight = 57,
              kRtrim = 58, kStuff = 59, kCdate = 60;
}

// An argument that sets a length: its value when the equation gives it as a constant
// (rounded as the functions round it), nullopt when it is computed; error 6 when it is a
// constant outside low..high.
struct LengthArgument {
  std::optional<int> value;
  bool outOfRange = false;
};

// A computed argument yields neither a value nor an error, so the callers choose a fallback with
// value_or. With limits 1 and 254, a constant 0 is out of range and 254 still passes.
LengthArgument lengthArgument(const Described& d, int low, int high) {
  if (!d.constant) return {};
  int n = 0;
  if (!toInteger(*d.constant, n) || n < low || n > high) return {{}, true};
  return {n, false};
}

class Trial {
 public:
  explicit Trial(const ExprTables& tables) : tables_(tables) {}

  // After the opcode is taken, at stands on its first operand byte. Each case with operands checks
  // that enough bytes remain before it reads or skips them, so cut-off code fails instead of being
  // read past its end.
  TrialResult run(std::string_view code) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(code.data());
    const std::size_t size = code.size();
    if (size == 0) return failed(kEvalNoEquation);
    std::size_t at = 0;
    while (at < size && error_ == 0) {
      const uint8_t opcode = bytes[at++];
      switch (opcode) {
        case op::kFalse:
        case op::kTrue: push(logical()); break;
        case op::kText: {
          // The text runs up to a zero byte that is not part of its length: ABC gives length 3 and
          // moves at on by 4.
          std::size_t end = at;
          while (end < size && bytes[end] != 0) ++end;
          if (end >= size) return failed(kEvalIllegalOpcode);
          push(text(static_cast<int>(end - at)));
          at = end + 1;
          break;
        }
        case op::kNumber:
          if (size - at < 9) return failed(kEvalIllegalOpcode);
          // The first of the nine operand bytes is skipped. The value is kept because a function
          // may later use it as a length.
          push({'N', kNumberLength, mbfToDouble(readMbf(bytes + at + 1))});
          at += 9;
          break;
        case op::kDate:
          if (size - at < 8) return failed(kEvalIllegalOpcode);
          // The eight bytes are passed over unread, since a date's length does not depend on its
          // value.
          push(date());
          at += 8;
          break;
        case op::kField:
          if (size - at < 3) return failed(kEvalIllegalOpcode);
          // Of the three operand bytes only the last, the field number, is needed here.
          pushField(bytes[at + 2]);
          at += 3;
          break;
        case op::kCall:
          if (at >= size) return failed(kEvalIllegalOpcode);
          call(bytes[at++]);
          break;
        default: operate(opcode);
      }
    }
    // Tested before the stack, because a failed step leaves the stack short and would otherwise be
    // reported as a wrong operand count.
    if (error_ != 0) return failed(error_);
    if (stack_.size() != 1) return failed(stack_.empty() ? kEvalStackEmpty : kEvalExtraOperands);
    const Described& result = stack_.back();
    if (result.type == 'M') return failed(kEvalTypeMismatch);  // a memo is no key
    if (result.length < 1) return failed(kEvalIllegalArgument);
    // Longer results are cut, not refused: a 254-character text gives a key length of 100.
    return {result.type, std::min(result.length, kMaxIndexKeyLength), 0};
  }

 private:
  static TrialResult failed(int error) { return {0, 0, error}; }

  void push(Described d) {
    if (static_cast<int>(stack_.size()) > tables_.evalStackLimit) {
      error_ = kEvalStackOverflow;
      return;
    }
    stack_.push_back(d);
  }

  // Arguments come out in the order they were pushed, so args[0] is the first one written. When
  // too few are there the stack is left as it was.
  bool pop(int count, std::vector<Described>& args) {
    if (static_cast<int>(stack_.size()) < count) {
      error_ = kEvalStackEmpty;
      return false;
    }
    args.assign(stack_.end() - count, stack_.end());
    stack_.resize(stack_.size() - static_cast<std::size_t>(count));
    return true;
  }

  // Field numbers start at 1, and the range is checked before the table is indexed. A type letter
  // other than C, N, D or L is described as a memo, which run() refuses only if it is the final
  // result.
  void pushField(int k) {
    if (k < 1 || k > lastFieldNumber(tables_)) {
      error_ = kEvalBadFieldFetch;
      return;
    }
    const ExprField& field = tables_.fields[static_cast<std::size_t>(k)];
    switch (field.type) {
      case 'C': push(text(field.width)); break;
      case 'N': push(number()); break;
      case 'D': push(date()); break;
      case 'L': push(logical()); break;
      default: push({'M', field.width, {}});
    }
  }

  void operate(uint8_t opcode) {
    const OperatorInfo* info = operatorInfo(opcode);
    if (info == nullptr) {
      error_ = kEvalIllegalOpcode;
      return;
    }
    std::vector<Described> args;
    if (!pop(info->operands, args)) return;
    // A one-operand operator has no left side, so C is passed in that place; args.back() is the
    // right operand in both cases.
    const char left = info->operands == 2 ? args[0].type : 'C';
    const char right = args.back().type;
    const char type = operatorResultLetter(kOperatorIndex[opcode], left, right);
    if (type == 0) {
      error_ = kEvalTypeMismatch;
      return;
    }
    // Keeping the negated value lets a start of -1 in SUBSTR be recognised as a constant below 1
    // and refused.
    if (opcode == op::kNegate && args[0].constant) {
      push({'N', kNumberLength, -*args[0].constant});
      return;
    }
    switch (type) {
      // Joining a 10-wide and a 5-wide text gives 15. This reads args[1], so it relies on a text
      // result coming from two-operand operators only.
      case 'C': push(text(args[0].length + args[1].length)); break;
      case 'D': push(date()); break;
      case 'L': push(logical()); break;
      default: push(number());
    }
  }

  void call(int fn) {
    // The range test keeps a function number read from the code from indexing outside the class
    // table.
    const int cls = fn >= 1 && fn <= kFunctionCount
                        ? tables_.functions.classes[static_cast<std::size_t>(fn)]
                        : -1;
    const SignatureClass* signature = signatureClass(cls);
    if (signature == nullptr) {
      error_ = kEvalIllegalOpcode;
      return;
    }
    std::vector<Described> args;
    if (!pop(signature->arity(), args)) return;
    char letters[4] = {};
    for (std::size_t i = 0; i < args.size() && i < 4; ++i) letters[i] = args[i].type;
    const char type = signatureResult(*signature, letters, signature->arity());
    if (type == 0) {
      error_ = kEvalTypeMismatch;
      return;
    }
    Described result = described(fn, type, args);
    // described() returns a description even when it has set error_, so the result is pushed only
    // after that check.
    if (error_ == 0) push(result);
  }

  // The result of function fn of result type `type` on args.
  Described described(int fn, char type, const std::vector<Described>& args) {
    auto length = [&](std::size_t i) { return args[i].length; };
    // A constant out of range sets error_ and comes back as nullopt, like a computed argument. The
    // case then finishes with its fallback length, and call() discards the result.
    auto argument = [&](std::size_t i, int low, int high) -> std::optional<int> {
      const LengthArgument a = lengthArgument(args[i], low, high);
      if (a.outOfRange) error_ = kEvalIllegalArgument;
      return a.value;
    };
    switch (fn) {
      case f::kLower:
      case f::kUpper:
      case f::kTrim:
      case f::kRtrim:
      case f::kLtrim:
      case f::kWUpper:
      case f::kFUpper:
      case f::kWord:
      case f::kInvert: {
        // Called for its range check only; the result keeps the whole text's length, whichever
        // word is asked for.
        if (fn == f::kWord) argument(1, 1, 32767);
        Described same = args[0];
        // The result's value is not the argument's, so it must not serve as a constant length
        // later on.
        same.constant.reset();
        return same;
      }
      case f::kSpace: {
        // SPACE takes any count and gives 0 to 254 blanks.
        int n = 0;
        // Only a constant that does not convert to an integer is an error; text() turns -5 into 0
        // and 300 into 254.
        if (args[0].constant && !toInteger(*args[0].constant, n)) error_ = kEvalIllegalArgument;
        return text(args[0].constant ? n : kMaxText);
      }
      case f::kChr: return text(1);
      case f::kSubstr: {
        // A computed start counts as 1, which gives the longest result. A constant start of 5 on a
        // 30-wide field gives 26.
        const int start = argument(1, 1, kMaxText).value_or(1);
        return text(length(0) - start + 1);
      }
      case f::kSubstr3: {
        const int start = argument(1, 1, kMaxText).value_or(1);
        const int rest = length(0) - start + 1;
        // The count cannot reach past the end: on a 10-wide text from 4, rest is 7, so a count of
        // 20 gives 7 and a count of 3 gives 3.
        return text(std::min(argument(2, 0, kMaxText).value_or(rest), rest));
      }
      case f::kLeft: return text(argument(1, 0, kMaxText).value_or(length(0)));
      case f::kRight:
        // Held to the text's own length, so a count of 20 on a 5-wide text gives 5.
        return text(std::min(argument(1, 0, kMaxText).value_or(length(0)), length(0)));
      case f::kReplicate: {
        const std::optional<int> n = argument(1, 0, kMaxText);
        if (!n) return text(kMaxText);
        // Checked on the raw product, because text() would hide the excess by clamping: 10
        // characters 25 times give 250, 26 times give 260 and fail.
        if (length(0) * *n > kMaxText) error_ = kEvalIllegalArgument;  // as the function refuses it
        return text(length(0) * *n);
      }
      case f::kStuff: {
        // c1 up to the start, c2, then c1 after the deleted characters.
        const int start = argument(1, 1, 32767).value_or(1);
        const int deleted = argument(2, 0, kMaxText).value_or(0);
        // For a 10-wide text, start 4, 2 deleted and 5 inserted, head is 3, tail is 10 - 5 = 5 and
        // the result 13. The min calls keep a start or deletion beyond the end from making tail
        // negative.
        const int head = std::min(length(0), start - 1);
        const int tail = length(0) - std::min(length(0), head + deleted);
        return text(head + length(3) + tail);
      }
      case f::kStr: return text(10);
      case f::kStr2:
      case f::kStr3:
        // The third argument is checked for range but has no effect on the length, which the
        // second one sets.
        if (fn == f::kStr3) argument(2, 0, 32767);
        return text(argument(1, 0, 32767).value_or(kMaxText));
      case f::kDtoc: return text(10);
      case f::kCdate:
      case f::kTime:
      case f::kDbf: return text(8);
      case f::kField: return text(10);
      // One fixed table entry sets the length whatever the date is, so the key length does not
      // vary between records but follows the names in tables_.
      case f::kCdow: return text(static_cast<int>(tables_.dayNames[4].size()));
      case f::kCmonth: return text(static_cast<int>(tables_.monthNames[9].size()));
      // A number as text, its length depending on the value: as long as STR makes it.
      case f::kZblank: return text(10);
      case f::kIf:
      // Which branch applies can differ from record to record, so the longer one counts: 8 and 12
      // give 12.
      case f::kIif: return {type, std::max(length(1), length(2)), {}};
      default: break;
    }
    // Functions without a case above are described by their result type alone.
    switch (type) {
      case 'C': return text(kMaxText);  // no function of the table gets here
      case 'D': return date();
      case 'L': return logical();
      default: return number();
    }
  }

  const ExprTables& tables_;
  std::vector<Described> stack_;
  // Never reset, so a Trial is good for one run.
  int error_ = 0;
};

}  // namespace

TrialResult trialEvaluate(std::string_view code, const ExprTables& tables) {
  // A new Trial for each call starts with an empty stack and no error.
  return Trial(tables).run(code);
}

}  // namespace q7
