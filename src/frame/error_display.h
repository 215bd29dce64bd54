// Showing the expression language's errors. The rules, index and calculation modules show
// parse and evaluation errors on row 24 and let the user edit again; the letter module stops
// its run with a full-screen error box that shows the offending line.
#pragma once

#include <string>
#include <string_view>

#include "frame/module.h"

namespace q7 {

// Row 24: codes 0 and 1 show nothing; any other code beeps and shows "Error : " and the
// message (the parse table, or the short evaluation form), and the cursor goes back where
// it was. The fallback text of an unknown parse code depends on the module.
void showParseError(Module& m, int code);
void showEvalError(Module& m, int code);
// The same row-24 form for a message of the caller's own.
void showErrorText(Module& m, const std::string& message);

// The texts of the error box: the parse messages and the long evaluation forms.
std::string parseErrorBoxMessage(const Module& m, int code);
std::string evalErrorBoxMessage(int code);

// The full-screen error box: title "E r r o r", the rule line, the offending line from
// row 6 on, the message in the warning pair below it and "Press Enter to Continue" two rows
// further down. Returns after the key.
void showErrorBox(Module& m, std::string_view line, std::string_view message);

}  // namespace q7
