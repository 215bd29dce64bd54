// The function library: one routine per function number, named by its entry in the function
// table (function_table.h) and run by the evaluator on the values popped from its stack after
// their types were checked against the function's class. The result goes into the entry of
// the first argument (or a new entry for functions without arguments), so a routine reads its
// arguments before it writes the result.
#pragma once

#include "expr/equation.h"
#include "expr/eval_value.h"

namespace q7 {

struct FunctionCall {
  EvalValue* args;    // the arguments, first argument first
  EvalValue& result;  // the same entry as args[0] when there are arguments
  ExprContext& context;
};

// 0, or the evaluation error code.
using FunctionRoutine = int (*)(FunctionCall&);

// An argument as a 16-bit integer (nearest, halves away from zero); false when it does not
// fit.
bool toInteger(double x, int& out);

// The routines, by group (functions_text.cpp, functions_number.cpp, functions_record.cpp,
// functions_date.cpp).
int fnAsc(FunctionCall&);
int fnAt(FunctionCall&);
int fnLen(FunctionCall&);
int fnLower(FunctionCall&);
int fnUpper(FunctionCall&);
int fnSpace(FunctionCall&);
int fnTrim(FunctionCall&);
int fnLtrim(FunctionCall&);
int fnVal(FunctionCall&);
int fnChr(FunctionCall&);
int fnSubstr(FunctionCall&);
int fnSubstr3(FunctionCall&);
int fnWord(FunctionCall&);
int fnWUpper(FunctionCall&);
int fnFUpper(FunctionCall&);
int fnReplicate(FunctionCall&);
int fnIsBlank(FunctionCall&);
int fnIsAlpha(FunctionCall&);
int fnIsLower(FunctionCall&);
int fnIsUpper(FunctionCall&);
int fnLeft(FunctionCall&);
int fnRight(FunctionCall&);
int fnStuff(FunctionCall&);

int fnExp(FunctionCall&);
int fnInt(FunctionCall&);
int fnLog(FunctionCall&);
int fnRound(FunctionCall&);
int fnSqrt(FunctionCall&);
int fnAbs(FunctionCall&);
int fnMod(FunctionCall&);
int fnRand(FunctionCall&);
int fnMax(FunctionCall&);
int fnMin(FunctionCall&);
int fnStr(FunctionCall&);
int fnStr2(FunctionCall&);
int fnStr3(FunctionCall&);
int fnZblank(FunctionCall&);

int fnBof(FunctionCall&);
int fnDeleted(FunctionCall&);
int fnEof(FunctionCall&);
int fnRecno(FunctionCall&);
int fnReccount(FunctionCall&);
int fnRecsize(FunctionCall&);
int fnDbf(FunctionCall&);
int fnField(FunctionCall&);
int fnIf(FunctionCall&);
int fnInvert(FunctionCall&);

int fnCdow(FunctionCall&);
int fnCmonth(FunctionCall&);
int fnDate(FunctionCall&);
int fnDay(FunctionCall&);
int fnDow(FunctionCall&);
int fnDtoc(FunctionCall&);
int fnMonth(FunctionCall&);
int fnYear(FunctionCall&);
int fnCtod(FunctionCall&);
int fnTime(FunctionCall&);
int fnCdate(FunctionCall&);

}  // namespace q7
