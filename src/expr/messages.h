// The texts of the expression language's errors: parse errors by code, and evaluation errors
// in a long form (full-screen box, q7db) and a short form (row 24, some with trailing blanks).
#pragma once

#include <string>

namespace q7 {

// Which fallback text an unknown parse error code gets: the letter module says "parsing",
// the rules, index and calculation modules say "parser".
enum class ParseFallback { parsing, parser };

std::string parseErrorMessage(int code, ParseFallback fallback = ParseFallback::parser);
std::string evalErrorLong(int code);
std::string evalErrorShort(int code);

}  // namespace q7
