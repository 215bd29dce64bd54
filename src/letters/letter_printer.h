// Printing one letter: the lines of a letter file read in turn (with one level of included
// file), command lines carried out, text lines held back by the conditional sections, the
// rest merged with the current record, its prompts asked, and written through the letter
// output. The printer knows nothing of screens or files: what it reads and where it writes
// come in as the hooks below, so the whole letter language runs on strings in tests.
//
// Merge fields, resolved left to right in every text line:
//   <NAME opts>     a field of the database: "<" then a capital letter, the name (capitals,
//                   digits and "_", at most 10 characters in all) and a ">" further on; a
//                   name that is no field, or written in small letters, prints as it stands
//   <{equation}opts> an equation; a line without "}" continues on the next lines (joined
//                   directly, a character 173 ending a line dropped), at most 255 characters
//   <?prompt>       asked of the user when the line is printed (after the fields)
// Field values print by type: C as stored, D as MM/DD/YYYY with the date separator (empty
// when blank), L as Yes, No or ?, N as stored; an equation's number with the decimals the
// language gives it. A memo prints its text line by line in place: the text before it on the
// line, each memo line and the text after it are lines of their own, in fill mode too.
// Merged values print as they stand: no system code is read in them. Options:
// field_options.h. Only one include file is open at a time: an INCLUDE inside one stops the
// letter.
//
// Every error stops the run: LetterError carries the offending line as read and the
// message for the error screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/handover.h"
#include "base/record_fields.h"
#include "expr/equation.h"
#include "expr/messages.h"
#include "letters/letter_commands.h"
#include "letters/letter_output.h"

namespace q7 {

// The lines of a letter or include file.
using LetterLines = std::vector<std::string>;

struct LetterError {
  std::string line;
  std::string message;
};

inline constexpr std::string_view kEndOfFileLine = "== End of File ==";
inline constexpr std::size_t kLongestEquation = 255;

struct LetterHooks {
  // The lines of an include file by its name as written; null when it cannot be read.
  std::function<std::shared_ptr<const LetterLines>(const std::string& name)> openInclude;
  // A memo's text by its reference (the field's stored text); empty when it has none.
  std::function<std::string(std::string_view reference)> readMemo;
  // Asks a prompt and returns the answer. The letter so far is already written.
  std::function<std::string(const std::string& prompt)> ask;
};

// Where reading stands in the letter file and its include file.
struct LetterSource {
  std::shared_ptr<const LetterLines> letter;
  std::size_t next = 0;
  std::shared_ptr<const LetterLines> include;
  std::size_t includeNext = 0;
};

// Field names looked up by any text form.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using FieldNumbers = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

struct LetterPrinter {
  // For the whole run.
  const HandoverBlock* block = nullptr;  // the field table
  FieldOffsets offsets{};
  ExprContext* context = nullptr;  // the tables and the current record's image
  FormatTables tables;
  ParseFallback fallback = ParseFallback::parsing;
  LetterOutput output;
  LetterSink sink;
  LetterHooks hooks;
  FieldNumbers fieldNumbers;                                   // field name to number
  std::unordered_map<std::string, CompiledEquation> compiled;  // by equation text
  EvalResult result;                                           // the last evaluation's
  // For the letter.
  LetterSource source;
  Conditionals conditions;
  std::string_view line;    // the letter file line being handled, as read
  bool memoOnLine = false;  // a memo was printed from the line being merged
  std::string merged;       // working room kept from line to line
};

// Sets up the field names (call once the block's field table is set).
void prepareLetterPrinter(LetterPrinter& p);

// Prints one letter for the context's current record: reading starts at the first line of
// letter, the conditional state is reset, the line width is lineWidth. The open output line
// is ended (not counted) at the end. Throws LetterError.
void printLetter(LetterPrinter& p, std::shared_ptr<const LetterLines> letter, int lineWidth);

// Stops the run with the message, showing the line being handled.
[[noreturn]] void stopLetter(const LetterPrinter& p, std::string message);

// An equation compiled once per text, and its value for the current record; a parse or
// evaluation error stops the run.
const CompiledEquation& compiledEquation(LetterPrinter& p, const std::string& text);
const EvalResult& evaluatedEquation(LetterPrinter& p, const CompiledEquation& compiled);

// The next line of the letter, from the include file while one is open; false at the end of
// the letter file. Exposed for tests.
bool readTemplateLine(LetterSource& source, std::string_view& line);

// The merge pass over one line: false when a "-" option dropped it. Memo fields are printed
// from here. Throws LetterError.
bool mergeLine(LetterPrinter& p, std::string_view line, std::string& merged);

}  // namespace q7
