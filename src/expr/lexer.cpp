/*
 * Turns the text of an equation into tokens in two stages. normaliseEquation goes over the whole
 * text first, folding and squeezing it and then marking the dotted words. readToken is then called
 * with that result and a position, and tries the kinds of token in a fixed order. What is accepted
 * moves the position on, and the position must lie inside the text at each call. Text tokens are
 * views into the normalised text, which has to outlive them unchanged.
 */
#include "expr/lexer.h"

#include "expr/equation.h"
#include "expr/mbf.h"
#include "expr/number_text.h"
#include "expr/opcodes.h"

namespace q7 {

namespace {

// The character that closes a quoted stretch opened by c, or 0 when c opens none.
char closingQuote(char c) {
  switch (c) {
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    case '[': return ']';
    default: return 0;
  }
}

// The end of the quoted stretch that opens at i: one past its closing character, or the end.
std::size_t endOfQuote(std::string_view text, std::size_t i) {
  // The search starts after the opening character, since three of the four kinds close with that
  // same character and would otherwise end at once.
  std::size_t close = text.find(closingQuote(text[i]), i + 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Copies quoted stretches unchanged, quotes included, and folds the rest: a + "b c" becomes A+"b
// c". Only the space is deleted; a tab stays.
std::string foldAndSqueeze(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (closingQuote(c)) {
      std::size_t end = endOfQuote(text, i);
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (c >= 'a' && c <= 'z')
      out += static_cast<char>(c - 32);
    else if (c != ' ')
      out += c;
    ++i;
  }
  return out;
}

struct MarkedWord {
  std::string_view word;  // what follows the leading "."
  Mark mark;
};

// No word here is the beginning of another, so the order of the entries does not affect which one
// matches.
constexpr MarkedWord kMarkedWords[] = {
    {"NOT.", Mark::notOperator}, {"AND.", Mark::andOperator}, {"OR.", Mark::orOperator},
    {"T.", Mark::trueConstant},  {"F.", Mark::falseConstant}, {"Y.", Mark::trueConstant},
    {"N.", Mark::falseConstant},
};

// Counts both dots, so .AND. is 5. An unmarked dot counts 1, which lets the marking loop step over
// it with the same call.
constexpr std::size_t markedLength(Mark mark) {
  switch (mark) {
    case Mark::notOperator:
    case Mark::andOperator: return 5;
    case Mark::orOperator: return 4;
    case Mark::trueConstant:
    case Mark::falseConstant: return 3;
    case Mark::none: return 1;
  }
  return 1;
}

Token errorToken(int code) {
  Token t;
  t.kind = TokenKind::error;
  t.error = code;
  return t;
}

Token simpleToken(TokenKind kind, uint8_t code = 0) {
  Token t;
  t.kind = kind;
  t.code = code;
  return t;
}

// A function: a name of at most 9 characters with its "(" that is in the function table;
// tried before any other kind of token.
bool readFunction(std::string_view text, std::size_t& pos, const ExprTables& tables, Token& out) {
  // The candidate keeps its "(", so it matches only table names that are stored with one.
  std::size_t open = text.find('(', pos);
  if (open == std::string_view::npos || open - pos > 9) return false;
  std::string_view candidate = text.substr(pos, open - pos + 1);
  for (int f = 1; f <= kFunctionCount; ++f) {
    if (!tables.functions.names[f].empty() && tables.functions.names[f] == candidate) {
      out = simpleToken(TokenKind::function);
      out.number = f;
      pos = open + 1;
      return true;
    }
  }
  return false;
}

// An operator: the longest operator spelling at pos.
bool readOperator(const NormalisedEquation& eq, std::size_t& pos, Token& out) {
  switch (eq.marks[pos]) {
    case Mark::notOperator: out = simpleToken(TokenKind::op, op::kNot); break;
    case Mark::andOperator: out = simpleToken(TokenKind::op, op::kAnd); break;
    case Mark::orOperator: out = simpleToken(TokenKind::op, op::kOr); break;
    default: {
      std::string_view rest = std::string_view(eq.text).substr(pos);
      std::size_t best = 0;
      for (const OperatorInfo& info : kOperators) {
        for (std::string_view spelling : {info.spelling, info.alternative}) {
          // Only a strictly longer match replaces the best so far, so the order of the table
          // cannot make a short spelling win over a longer one that begins with it.
          if (!spelling.empty() && spelling.size() > best && rest.starts_with(spelling)) {
            best = spelling.size();
            out = simpleToken(TokenKind::op, info.code);
          }
        }
      }
      if (best == 0) return false;
      pos += best;
      return true;
    }
  }
  pos += markedLength(eq.marks[pos]);
  return true;
}

// A number: digits with at most one point and one exponent part (E, only after a digit, then
// one optional sign right after it, then digits).
Token readNumber(const NormalisedEquation& eq, std::size_t& pos) {
  const std::string& text = eq.text;
  std::size_t start = pos;
  std::size_t i = pos;
  bool point = false, exponent = false, sign = false;
  int digits = 0, decimals = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (isDigit(c)) {
      if (!exponent) ++digits;
      // Once a point has been seen, exponent digits count here too: 1.5E10 gives 3.
      if (point) ++decimals;
    } else if (c == '.' && eq.marks[i] == Mark::none) {
      // A dot that begins a marked word does not get here: in 5.AND.X the number ends after the 5.
      if (point || exponent) return errorToken(kParseInvalidNumber);
      point = true;
    } else if (c == 'E') {
      if (exponent) return errorToken(kParseInvalidNumber);
      if (digits == 0) break;
      exponent = true;
    } else if ((c == '+' || c == '-') && exponent && text[i - 1] == 'E') {
      // A sign belongs to the number only directly after the E: 2E+3+4 is read as 2E+3 and leaves
      // +4, while 2E+-3 is an error.
      sign = true;
    } else if ((c == '+' || c == '-') && sign && (text[i - 1] == '+' || text[i - 1] == '-')) {
      return errorToken(kParseInvalidNumber);
    } else {
      break;
    }
  }
  if (digits == 0) return errorToken(kParseInvalidNumber);
  pos = i;
  Token t = simpleToken(TokenKind::number);
  t.value = readDecimal(text.data() + start, i - start, false);
  t.number = decimals > 16 ? 16 : decimals;
  // Rejects magnitudes of 2^127 and above here, because converting them to the byte code's number
  // format would raise a failure.
  if (!fitsMbf(t.value)) return errorToken(kParseNumberOverflow);
  return t;
}

// A field name, searched from field 1 upwards.
Token readField(std::string_view text, std::size_t& pos, const ExprTables& tables) {
  // The caller has already found a letter at pos. The whole run of name characters is compared, so
  // a field AB is not found in ABC.
  std::size_t end = pos + 1;
  while (end < text.size() && isNameCharacter(text[end])) ++end;
  std::string_view name = text.substr(pos, end - pos);
  for (int k = 1; k <= lastFieldNumber(tables); ++k) {
    if (tables.fields[k].name == name) {
      if (k > 255) return errorToken(kParseFieldOutOfRange);
      pos = end;
      Token t = simpleToken(TokenKind::field, static_cast<uint8_t>(tables.fields[k].type));
      t.number = k;
      return t;
    }
  }
  return errorToken(kParseNoOperand);
}

}  // namespace

NormalisedEquation normaliseEquation(std::string_view text) {
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  NormalisedEquation eq;
  eq.text = foldAndSqueeze(text);
  // Text and marks are indexed by the same position, so they must keep equal lengths.
  eq.marks.assign(eq.text.size(), Mark::none);
  std::string_view t = eq.text;
  // Runs on the squeezed text, so "A . and . B" is recognised as A.AND.B. Quoted stretches are
  // skipped whole, which keeps a ";" or "." inside them plain text.
  for (std::size_t i = 0; i < t.size();) {
    char c = t[i];
    if (closingQuote(c)) {
      i = endOfQuote(t, i);
    } else if (c == ';') {
      // The view t still has the old length after this cut, so the loop has to stop here.
      eq.text.resize(i);
      eq.marks.resize(i);
      break;
    } else if (c == '.') {
      Mark mark = Mark::none;
      for (const MarkedWord& w : kMarkedWords) {
        if (t.substr(i + 1).starts_with(w.word)) {
          mark = w.mark;
          break;
        }
      }
      eq.marks[i] = mark;
      // Skipping the whole word keeps its closing dot from opening another: in .NOT.T. only the
      // first dot is marked, not the one before T.
      i += markedLength(mark);
    } else {
      ++i;
    }
  }
  return eq;
}

Token readToken(const NormalisedEquation& eq, std::size_t& pos, const ExprTables& tables) {
  std::string_view text = eq.text;
  Token token;
  // Has to come before the field reader, which would take the name without its "(" as a field.
  if (readFunction(text, pos, tables, token)) return token;
  char c = text[pos];
  if (c == '(' || c == ')' || c == ',') {
    ++pos;
    return simpleToken(c == '(' ? TokenKind::open : c == ')' ? TokenKind::close : TokenKind::comma);
  }
  if (readOperator(eq, pos, token)) return token;
  // Must precede the number test below, which accepts any leading dot and would turn .T. into an
  // invalid number.
  if (eq.marks[pos] == Mark::trueConstant || eq.marks[pos] == Mark::falseConstant) {
    token = simpleToken(TokenKind::logical, eq.marks[pos] == Mark::trueConstant ? 1 : 0);
    pos += markedLength(eq.marks[pos]);
    return token;
  }
  if (char close = closingQuote(c)) {
    // An unclosed text runs to the end. For "AB" at position 0 the closing quote is at 3, the
    // token is the 2 characters between, and pos becomes 4.
    std::size_t end = text.find(close, pos + 1);
    token = simpleToken(TokenKind::text);
    token.text =
        text.substr(pos + 1, (end == std::string_view::npos ? text.size() : end) - pos - 1);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return token;
  }
  if (isDigit(c) || c == '.') return readNumber(eq, pos);
  if (isLetter(c)) return readField(text, pos, tables);
  return errorToken(kParseNoOperand);
}

}  // namespace q7
