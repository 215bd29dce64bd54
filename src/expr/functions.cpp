#include "expr/functions.h"

#include <cmath>

namespace q7 {

bool toInteger(double x, int& out) {
  double r = std::round(x);
  if (!(r >= -32768 && r <= 32767)) return false;
  out = static_cast<int>(r);
  return true;
}

const FunctionRoutine kFunctionRoutines[kFunctionCount + 1] = {
    nullptr,
    fnAsc,       // 1 ASC(
    fnAt,        // 2 AT(
    fnLen,       // 3 LEN(
    fnLower,     // 4 LOWER(
    fnSpace,     // 5 SPACE(
    fnTrim,      // 6 TRIM(
    fnUpper,     // 7 UPPER(
    fnVal,       // 8 VAL(
    fnChr,       // 9 CHR(
    fnSubstr,    // 10 SUBSTR( with 2 arguments
    fnSubstr3,   // 11 SUBSTR( with 3 arguments
    fnBof,       // 12 BOF(
    fnDeleted,   // 13 DELETED(
    fnEof,       // 14 EOF(
    fnRecno,     // 15 RECNO(
    fnCdow,      // 16 CDOW(
    fnCmonth,    // 17 CMONTH(
    fnDate,      // 18 DATE(
    fnDay,       // 19 DAY(
    fnDow,       // 20 DOW(
    fnDtoc,      // 21 DTOC(
    fnMonth,     // 22 MONTH(
    fnYear,      // 23 YEAR(
    fnCtod,      // 24 CTOD(
    fnExp,       // 25 EXP(
    fnInt,       // 26 INT(
    fnLog,       // 27 LOG(
    fnRound,     // 28 ROUND(
    fnSqrt,      // 29 SQRT(
    fnDbf,       // 30 DBF(
    fnField,     // 31 FIELD(
    fnIf,        // 32 IF(
    fnTime,      // 33 TIME(
    fnAbs,       // 34 ABS(
    fnMod,       // 35 MOD(
    fnRand,      // 36 RAND(
    fnWord,      // 37 WORD(
    fnZblank,    // 38 ZBLANK(
    fnWUpper,    // 39 W_UPPER(
    fnFUpper,    // 40 F_UPPER(
    fnReplicate, // 41 REPLICATE(
    fnIsBlank,   // 42 ISBLANK(
    fnInvert,    // 43 INVERT(
    fnStr,       // 44 STR( with 1 argument
    fnStr2,      // 45 STR( with 2 arguments
    fnStr3,      // 46 STR( with 3 arguments
    fnIf,        // 47 IIF(
    fnIsAlpha,   // 48 ISALPHA(
    fnIsLower,   // 49 ISLOWER(
    fnIsUpper,   // 50 ISUPPER(
    fnLeft,      // 51 LEFT(
    fnLtrim,     // 52 LTRIM(
    fnMax,       // 53 MAX(
    fnMin,       // 54 MIN(
    fnReccount,  // 55 RECCOUNT(
    fnRecsize,   // 56 RECSIZE(
    fnRight,     // 57 RIGHT(
    fnTrim,      // 58 RTRIM(
    fnStuff,     // 59 STUFF(
    fnCdate,     // 60 CDATE(
};
static_assert(sizeof(kFunctionRoutines) / sizeof(kFunctionRoutines[0]) == kFunctionCount + 1);

}  // namespace q7
