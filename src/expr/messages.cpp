/*
 * Looks up error texts by code in two constant tables and returns them as new strings. The code is
 * the index, so the order of the entries is part of the contract with the code that raises the
 * errors. Codes outside 1 to the last entry get a fallback text.
 */
#include "expr/messages.h"

#include <array>
#include <string_view>

namespace q7 {

namespace {

// Entry 0 only fills the place of code 0, which is never looked up. A new message needs the array
// size raised as well.
constexpr std::array<std::string_view, 14> kParseMessages = {
    "",
    "No equation",
    "Operand stack overflow",
    "Missing operand",
    "Unbalanced parentheses",
    "Illegal database letter",
    "Field number out of range",
    "Illegal/No operand found",
    "Number overflow",
    "Invalid number",
    "Too few operands/arguments",
    "Operand type mis-match",
    "Extra operands",
    "Invalid number of arguments",
};

struct EvalMessage {
  std::string_view longForm;
  std::string_view shortForm;
};

// The two forms may differ in wording: code 6 is "Illegal argument value" in full but "Illegal
// arguments" in short.
constexpr std::array<EvalMessage, 11> kEvalMessages = {{
    {"", ""},
    {"No equation", ""},  // not shown on row 24
    {"Illegal op code", "Illegal op code "},
    {"Type mismatch", "Type mismatch "},
    {"Stack overflow", "Stack overflow "},
    {"Stack empty", "Stack empty"},
    {"Illegal argument value", "Illegal arguments"},
    {"Bad field fetch", "Bad field fetch"},
    {"Overflow", "Overflow "},
    {"Extra operands", "Extra operands "},
    {"Out of memory", "Out of memory "},
}};

constexpr std::string_view kUnknownEval = "Unknown error";

}  // namespace

// With 14 entries, codes 1 to 13 have a text; 0, negative codes and 14 upwards take the fallback.
std::string parseErrorMessage(int code, ParseFallback fallback) {
  if (code >= 1 && code < static_cast<int>(kParseMessages.size()))
    return std::string(kParseMessages[code]);
  return fallback == ParseFallback::parsing ? "Unknown parsing error" : "Unknown parser error";
}

std::string evalErrorLong(int code) {
  if (code >= 1 && code < static_cast<int>(kEvalMessages.size()))
    return std::string(kEvalMessages[code].longForm);
  return std::string(kUnknownEval);
}

// Code 1 is known but has an empty short form, so it gives an empty string and not the unknown
// text.
std::string evalErrorShort(int code) {
  if (code >= 1 && code < static_cast<int>(kEvalMessages.size()))
    return std::string(kEvalMessages[code].shortForm);
  return std::string(kUnknownEval);
}

}  // namespace q7
