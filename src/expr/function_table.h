// The function table: every function's number, name (with its opening parenthesis), signature
// class, result decimal count and routine, declared once in one entry. The hand-over block
// carries the names and classes as two texts (tables.h); the lexer, the parser and the type
// step read them from there, and the evaluator runs the entry's routine.
//
// Signature classes: 0 to 3 take nothing and give C, N, D, L; 4 to 15 take one argument of
// type (class - 4) div 4 and give type (class - 4) mod 4, in the order C, N, D, L; the others
// are listed in kSignatureClasses.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "expr/functions.h"
#include "expr/tables.h"

namespace q7 {

// How a function's result gets its decimal count.
enum class ResultDecimals : uint8_t {
  none,      // 0
  four,      // 4
  six,       // 6
  places,    // the second argument (ROUND)
  argument,  // the argument's (ABS, INVERT)
  chosen,    // the chosen value's (IF, IIF)
};

struct FunctionInfo {
  std::string_view name;  // empty for the variants reached only by argument count
  uint8_t signatureClass;
  ResultDecimals decimals;
  FunctionRoutine routine;  // null for entry 0 only
};

// Indexed by function number; entry 0 is unused.
inline constexpr FunctionInfo kFunctions[kFunctionCount + 1] = {
    {"", 0, ResultDecimals::none, nullptr},
    {"ASC(", 5, ResultDecimals::none, fnAsc},               // 1
    {"AT(", 20, ResultDecimals::none, fnAt},                // 2
    {"LEN(", 5, ResultDecimals::none, fnLen},               // 3
    {"LOWER(", 4, ResultDecimals::none, fnLower},           // 4
    {"SPACE(", 8, ResultDecimals::none, fnSpace},           // 5
    {"TRIM(", 4, ResultDecimals::none, fnTrim},             // 6
    {"UPPER(", 4, ResultDecimals::none, fnUpper},           // 7
    {"VAL(", 5, ResultDecimals::none, fnVal},               // 8
    {"CHR(", 8, ResultDecimals::none, fnChr},               // 9
    {"SUBSTR(", 21, ResultDecimals::none, fnSubstr},        // 10, two arguments
    {"", 16, ResultDecimals::none, fnSubstr3},              // 11, SUBSTR with three arguments
    {"BOF(", 3, ResultDecimals::none, fnBof},               // 12
    {"DELETED(", 3, ResultDecimals::none, fnDeleted},       // 13
    {"EOF(", 3, ResultDecimals::none, fnEof},               // 14
    {"RECNO(", 1, ResultDecimals::none, fnRecno},           // 15
    {"CDOW(", 12, ResultDecimals::none, fnCdow},            // 16
    {"CMONTH(", 12, ResultDecimals::none, fnCmonth},        // 17
    {"DATE(", 2, ResultDecimals::none, fnDate},             // 18
    {"DAY(", 13, ResultDecimals::none, fnDay},              // 19
    {"DOW(", 13, ResultDecimals::none, fnDow},              // 20
    {"DTOC(", 12, ResultDecimals::none, fnDtoc},            // 21
    {"MONTH(", 13, ResultDecimals::none, fnMonth},          // 22
    {"YEAR(", 13, ResultDecimals::none, fnYear},            // 23
    {"CTOD(", 6, ResultDecimals::none, fnCtod},             // 24
    {"EXP(", 9, ResultDecimals::four, fnExp},               // 25
    {"INT(", 9, ResultDecimals::none, fnInt},               // 26
    {"LOG(", 9, ResultDecimals::four, fnLog},               // 27
    {"ROUND(", 22, ResultDecimals::places, fnRound},        // 28
    {"SQRT(", 9, ResultDecimals::four, fnSqrt},             // 29
    {"DBF(", 0, ResultDecimals::none, fnDbf},               // 30
    {"FIELD(", 8, ResultDecimals::none, fnField},           // 31
    {"IF(", 23, ResultDecimals::chosen, fnIf},              // 32
    {"TIME(", 0, ResultDecimals::none, fnTime},             // 33
    {"ABS(", 9, ResultDecimals::argument, fnAbs},           // 34
    {"MOD(", 22, ResultDecimals::none, fnMod},              // 35
    {"RAND(", 1, ResultDecimals::six, fnRand},              // 36
    {"WORD(", 21, ResultDecimals::none, fnWord},            // 37
    {"ZBLANK(", 8, ResultDecimals::none, fnZblank},         // 38
    {"W_UPPER(", 4, ResultDecimals::none, fnWUpper},        // 39
    {"F_UPPER(", 4, ResultDecimals::none, fnFUpper},        // 40
    {"REPLICATE(", 21, ResultDecimals::none, fnReplicate},  // 41
    {"ISBLANK(", 7, ResultDecimals::none, fnIsBlank},       // 42
    {"INVERT(", 24, ResultDecimals::argument, fnInvert},    // 43
    {"STR(", 8, ResultDecimals::none, fnStr},               // 44, one argument
    {"", 18, ResultDecimals::none, fnStr2},                 // 45, STR with two arguments
    {"", 17, ResultDecimals::none, fnStr3},                 // 46, STR with three arguments
    {"IIF(", 23, ResultDecimals::chosen, fnIf},             // 47
    {"ISALPHA(", 7, ResultDecimals::none, fnIsAlpha},       // 48
    {"ISLOWER(", 7, ResultDecimals::none, fnIsLower},       // 49
    {"ISUPPER(", 7, ResultDecimals::none, fnIsUpper},       // 50
    {"LEFT(", 21, ResultDecimals::none, fnLeft},            // 51
    {"LTRIM(", 4, ResultDecimals::none, fnLtrim},           // 52
    {"MAX(", 22, ResultDecimals::none, fnMax},              // 53
    {"MIN(", 22, ResultDecimals::none, fnMin},              // 54
    {"RECCOUNT(", 1, ResultDecimals::none, fnReccount},     // 55
    {"RECSIZE(", 1, ResultDecimals::none, fnRecsize},       // 56
    {"RIGHT(", 21, ResultDecimals::none, fnRight},          // 57
    {"RTRIM(", 4, ResultDecimals::none, fnTrim},            // 58
    {"STUFF(", 25, ResultDecimals::none, fnStuff},          // 59
    {"CDATE(", 12, ResultDecimals::none, fnCdate},          // 60
};
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) == kFunctionCount + 1);

// Function numbers the parser switches to by argument count.
namespace fn {
inline constexpr int kSubstr = 10, kSubstr3 = 11, kStr = 44, kStr2 = 45, kStr3 = 46;
}

// A signature class: its argument letters ('?' any letter, '*' any letter equal to the other
// '*'), its result letter ('?' or '*': the type of that argument), and the fewest arguments
// the parser accepts.
struct SignatureClass {
  std::string_view arguments;
  char result;
  int minimumArguments;
  constexpr int arity() const { return static_cast<int>(arguments.size()); }
  // Operands the call adds to (or, negative, takes from) the pending operand count.
  constexpr int operandChange() const { return 1 - arity(); }
};

inline constexpr int kSignatureClassCount = 26;

inline constexpr SignatureClass kSignatureClasses[kSignatureClassCount] = {
    {"", 'C', 0},    {"", 'N', 0},     {"", 'D', 0},   {"", 'L', 0},     // 0-3
    {"C", 'C', 1},   {"C", 'N', 1},    {"C", 'D', 1},  {"C", 'L', 1},    // 4-7
    {"N", 'C', 1},   {"N", 'N', 1},    {"N", 'D', 1},  {"N", 'L', 1},    // 8-11
    {"D", 'C', 1},   {"D", 'N', 1},    {"D", 'D', 1},  {"D", 'L', 1},    // 12-15
    {"CNN", 'C', 3}, {"NNN", 'C', 3},  {"NN", 'C', 2}, {"?", 'C', 0},    // 16-19
    {"CC", 'N', 2},  {"CN", 'C', 2},   {"NN", 'N', 2}, {"L**", '*', 3},  // 20-23
    {"?", '?', 0},   {"CNNC", 'C', 4},                                   // 24-25
};
static_assert(sizeof(kSignatureClasses) / sizeof(kSignatureClasses[0]) == kSignatureClassCount);

constexpr const SignatureClass* signatureClass(int cls) {
  return cls >= 0 && cls < kSignatureClassCount ? &kSignatureClasses[cls] : nullptr;
}

// The result letter of a class for argument letters (first argument first), or 0 when the
// class rejects them.
constexpr char signatureResult(const SignatureClass& cls, const char* letters, int count) {
  if (count != cls.arity()) return 0;
  char same = 0;
  char any = 0;
  for (int i = 0; i < count; ++i) {
    char want = cls.arguments[i];
    char got = letters[i];
    if (got == 0) return 0;
    if (want == '?') {
      any = got;
    } else if (want == '*') {
      if (same != 0 && same != got) return 0;
      same = got;
    } else if (want != got) {
      return 0;
    }
  }
  if (cls.result == '*') return same;
  if (cls.result == '?') return any;
  return cls.result;
}

}  // namespace q7
