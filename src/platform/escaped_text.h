// Text for standard error or a terminal line that may hold names and texts read from files
// (a database name of Q7.CFG, a path, an index name): control characters are shown escaped,
// so a file can never send the terminal a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace q7 {

// The text with every control character as \xHH: the bytes below 32, 127, and the C1
// controls U+0080 to U+009F written in UTF-8. Everything else is kept as it is.
std::string escapeControls(std::string_view text);

}  // namespace q7
