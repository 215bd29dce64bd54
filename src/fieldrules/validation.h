// What each attribute of a field rule means for a value: the tests and transformations that
// the rules editor uses to accept a template and a default, and that the re-evaluation run
// applies to every record. Values are the texts a record stores (fixed width, blank-padded)
// unless a routine says otherwise.
//
// Character classes of the mask test: a capital is A to Z, a small letter a to z, a digit 0 to
// 9; nothing else (codes 128 to 255 included) is a letter or a digit there.
#pragma once

#include <string>
#include <string_view>

#include "base/handover.h"
#include "expr/equation.h"

namespace q7 {

// The mask test, position by position over the field's width, as far as both the mask and
// the value go: "9" a digit, or a sign at the first numeric position, or one point in the
// value; "A" a capital; "a" a letter; "N" a letter or what "9" allows; any other mask
// character anything. A value that ends before the mask passes; a blank under "9", "A", "a"
// or "N" fails.
bool maskTest(std::string_view mask, int fieldWidth, std::string_view value);

// A template is refused when it is at least as long as the field and has no blank in it: it
// would leave nothing to type.
bool templateAcceptable(int fieldWidth, std::string_view fieldTemplate);

// The case conversions 0 to 6 (None, Caps, First, Word, Lower, X = Lower then First, Z = Lower
// then Word). Only letters change, the code page's accented letters among them
// (format/letter_case.h); the value keeps its length and places.
std::string applyCase(int caseConvert, std::string_view value);
// The same in place, for the run's record image.
void applyCaseInPlace(int caseConvert, char* value, std::size_t length);

// A required value is not empty once trailing characters of code 32 or less are removed.
bool requiredTest(std::string_view value);

// The range check of a number field (the value read as a number) or a date field ("YYYYMMDD"
// turned into its day number, 0 for a blank date): the bounds themselves pass.
bool rangeTest(char fieldType, double minValue, double maxValue, std::string_view value);

// A logical field's default: empty, or one of T, F, Y, N.
bool logicalDefaultAcceptable(std::string_view value);

// The field's compiled formula evaluated against the record in context, as the field stores
// it: a number formatted to the width and decimals, a date as "YYYYMMDD" (eight blanks for a
// blank date), a text or logical value cut to the width. Nothing is stored when the
// evaluation fails or gives a value of another type than the field's (failed, the error in
// result.error), or gives a number too wide for the field or a date outside the years 1 to
// 9999 (tooWide, result.error the overflow): the field keeps its value.
enum class Calculated { stored, failed, tooWide };
Calculated calculateField(std::string_view compiledFormula, char fieldType, int width, int decimals,
                          ExprContext& context, EvalResult& result, std::string& stored);
// calculateField that says whether a value was stored.
bool calculatedValue(std::string_view compiledFormula, char fieldType, int width, int decimals,
                     ExprContext& context, EvalResult& result, std::string& stored);

}  // namespace q7
