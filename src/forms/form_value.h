// One field's value as the form prints it, and the form's local fields computed per record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expr/equation.h"
#include "format/value_format.h"
#include "forms/form_definition.h"

namespace q7 {

// The text printed for a field of the given type from its stored value, exactly f.length
// characters: numbers in words ("X", "X$"), with separators (",") or money ("$"), blank
// when zero ("B"); dates in the print form the picture's number selects; texts in capitals
// ("C"), first capital ("F"), word capitals ("W"), small letters ("L"), small letters with a
// first capital ("X") or word capitals ("Z"); then justified, filled with "*" or "-" when
// the picture holds one.
std::string formatFormValue(const FormField& f, char type, std::string_view stored,
                            const FormatTables& tables);

// Evaluates the local fields in file order against the record the context holds and stores
// their values after the database's fields in context.record.texts: a logical as "T" or
// "F", a number with its decimals right-justified in the length of the first form field that
// shows it, a date as YYYYMMDD, a text as it is. A value that cannot be computed (an
// evaluation error such as a division by zero, a number too big, or a local field it reads
// that could not be computed) is empty, and failed (indexed by field number) is true for it.
// True when any value could not be computed.
bool computeLocalFields(const FormDefinition& form, ExprContext& context,
                        std::vector<bool>& failed);

}  // namespace q7
