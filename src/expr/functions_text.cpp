// Text functions. A blank character is any character of code 32 or less.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "expr/functions.h"
#include "expr/number_text.h"

namespace q7 {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isSmall(char c) { return c >= 'a' && c <= 'z'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char capital(char c) { return isSmall(c) ? static_cast<char>(c - 32) : c; }
char small(char c) { return isCapital(c) ? static_cast<char>(c + 32) : c; }

std::string_view textOf(const EvalValue& v) { return {v.text, v.length}; }

// The argument as an integer; false (error 6) when it does not fit.
bool integerArgument(const EvalValue& v, int& out) { return toInteger(v.value(), out); }

// Writes each character of the argument through f into the result's buffer.
template <typename F>
void mapCharacters(FunctionCall& c, F f) {
  const char* from = c.args[0].text;
  std::size_t n = std::min(c.args[0].length, kMaxText);
  // The buffer may hold the argument itself at an offset: reads stay ahead of writes.
  for (std::size_t i = 0; i < n; ++i) c.result.buffer[i] = f(from[i], i);
  c.result.setBuilt(n);
}

}  // namespace

int fnAsc(FunctionCall& c) {
  int code = c.args[0].length ? static_cast<unsigned char>(c.args[0].text[0]) : 0;
  c.result.setNumber('N', code, 0);
  return 0;
}

int fnAt(FunctionCall& c) {
  std::string_view pattern = textOf(c.args[0]), in = textOf(c.args[1]);
  int at = 0;
  if (pattern.empty()) {
    at = in.empty() ? 0 : 1;
  } else if (std::size_t p = in.find(pattern); p != std::string_view::npos) {
    at = static_cast<int>(p) + 1;
  }
  c.result.setNumber('N', at, 0);
  return 0;
}

int fnLen(FunctionCall& c) {
  c.result.setNumber('N', static_cast<double>(c.args[0].length), 0);
  return 0;
}

int fnLower(FunctionCall& c) {
  mapCharacters(c, [](char ch, std::size_t) { return small(ch); });
  return 0;
}

int fnUpper(FunctionCall& c) {
  mapCharacters(c, [](char ch, std::size_t) { return capital(ch); });
  return 0;
}

int fnFUpper(FunctionCall& c) {
  mapCharacters(c, [](char ch, std::size_t i) { return i == 0 ? capital(ch) : ch; });
  return 0;
}

// Raises the first letter of each word: a word character is one of code 65 or more, a "'"
// or a digit; any other character starts a new word.
int fnWUpper(FunctionCall& c) {
  bool wordStart = true;
  mapCharacters(c, [&wordStart](char ch, std::size_t) {
    bool word = static_cast<unsigned char>(ch) >= 65 || ch == '\'' || isDigit(ch);
    if (!word) {
      wordStart = true;
      return ch;
    }
    if (wordStart) {
      wordStart = false;
      return capital(ch);
    }
    return ch;
  });
  return 0;
}

int fnSpace(FunctionCall& c) {
  int n;
  if (!integerArgument(c.args[0], n)) return kEvalIllegalArgument;
  n = std::clamp(n, 0, static_cast<int>(kMaxText));
  std::memset(c.result.buffer, ' ', static_cast<std::size_t>(n));
  c.result.setBuilt(static_cast<std::size_t>(n));
  return 0;
}

int fnTrim(FunctionCall& c) {
  std::size_t n = c.args[0].length;
  while (n > 0 && isBlank(c.args[0].text[n - 1])) --n;
  c.result.length = n;
  return 0;
}

int fnLtrim(FunctionCall& c) {
  std::size_t i = 0;
  while (i < c.args[0].length && isBlank(c.args[0].text[i])) ++i;
  c.result.setView(c.args[0].text + i, c.args[0].length - i);
  return 0;
}

int fnIsBlank(FunctionCall& c) {
  std::string_view s = textOf(c.args[0]);
  c.result.setLogical(std::all_of(s.begin(), s.end(), isBlank));
  return 0;
}

int fnIsAlpha(FunctionCall& c) {
  c.result.setLogical(c.args[0].length > 0 && isCapital(capital(c.args[0].text[0])));
  return 0;
}

int fnIsUpper(FunctionCall& c) {
  c.result.setLogical(c.args[0].length > 0 && isCapital(c.args[0].text[0]));
  return 0;
}

int fnIsLower(FunctionCall& c) {
  c.result.setLogical(c.args[0].length > 0 && isSmall(c.args[0].text[0]));
  return 0;
}

int fnVal(FunctionCall& c) {
  c.result.setNumber('N', readDecimal(c.args[0].text, c.args[0].length, true), 0);
  return 0;
}

int fnChr(FunctionCall& c) {
  double r = std::round(c.args[0].value());
  c.result.buffer[0] = r >= 0 && r <= 255 ? static_cast<char>(static_cast<int>(r)) : '\0';
  c.result.setBuilt(1);
  return 0;
}

namespace {

// SUBSTR with start 1 to 254 and a length 0 to 254.
int substring(FunctionCall& c, int start, int length) {
  if (start < 1 || start > static_cast<int>(kMaxText)) return kEvalIllegalArgument;
  if (length < 0 || length > static_cast<int>(kMaxText)) return kEvalIllegalArgument;
  std::size_t from = static_cast<std::size_t>(start - 1);
  std::size_t size = c.args[0].length;
  if (from >= size) {
    c.result.setView(c.args[0].text, 0);
  } else {
    c.result.setView(c.args[0].text + from,
                     std::min(size - from, static_cast<std::size_t>(length)));
  }
  return 0;
}

}  // namespace

int fnSubstr(FunctionCall& c) {
  int start;
  if (!integerArgument(c.args[1], start)) return kEvalIllegalArgument;
  return substring(c, start, static_cast<int>(kMaxText));
}

int fnSubstr3(FunctionCall& c) {
  int start, length;
  if (!integerArgument(c.args[1], start) || !integerArgument(c.args[2], length))
    return kEvalIllegalArgument;
  return substring(c, start, length);
}

int fnLeft(FunctionCall& c) {
  int n;
  if (!integerArgument(c.args[1], n)) return kEvalIllegalArgument;
  std::size_t keep = n < 1 ? 0 : std::min(c.args[0].length, static_cast<std::size_t>(n));
  c.result.length = keep;
  return 0;
}

int fnRight(FunctionCall& c) {
  int n;
  if (!integerArgument(c.args[1], n)) return kEvalIllegalArgument;
  std::size_t size = c.args[0].length;
  std::size_t keep = n < 1 ? 0 : std::min(size, static_cast<std::size_t>(n));
  c.result.setView(c.args[0].text + (size - keep), keep);
  return 0;
}

int fnReplicate(FunctionCall& c) {
  int n;
  if (!integerArgument(c.args[1], n) || n < 0) return kEvalIllegalArgument;
  std::size_t piece = c.args[0].length;
  if (n == 0 || piece == 0) {
    c.result.setView(c.args[0].text, 0);
    return 0;
  }
  if (piece * static_cast<std::size_t>(n) > kMaxText) return kEvalIllegalArgument;
  const char* from = c.args[0].text;
  char copy[kMaxText];
  std::memcpy(copy, from, piece);  // the piece may live in the buffer being filled
  for (int i = 0; i < n; ++i) std::memcpy(c.result.buffer + i * piece, copy, piece);
  c.result.setBuilt(piece * static_cast<std::size_t>(n));
  return 0;
}

// c1 with del characters from start replaced by c2; c2 is appended when start lies beyond
// the end of c1. The result is cut to the language's text limit.
int fnStuff(FunctionCall& c) {
  int start, del;
  if (!integerArgument(c.args[1], start) || !integerArgument(c.args[2], del))
    return kEvalIllegalArgument;
  if (start < 1 || del < 0 || del > static_cast<int>(kMaxText)) return kEvalIllegalArgument;
  std::string_view c1 = textOf(c.args[0]), c2 = textOf(c.args[3]);
  std::size_t head = std::min(c1.size(), static_cast<std::size_t>(start - 1));
  std::size_t tailFrom = std::min(c1.size(), head + static_cast<std::size_t>(del));
  char out[kMaxText];
  std::size_t n = 0;
  auto add = [&](std::string_view part) {
    std::size_t take = std::min(part.size(), kMaxText - n);
    std::memcpy(out + n, part.data(), take);
    n += take;
  };
  add(c1.substr(0, head));
  add(c2);
  add(c1.substr(tailFrom));
  std::memcpy(c.result.buffer, out, n);
  c.result.setBuilt(n);
  return 0;
}

namespace {

bool isWordCharacter(char ch) {
  return isCapital(ch) || isSmall(ch) || isDigit(ch) || ch == '.' || ch == ',' || ch == ':' ||
         ch == '-' || ch == '/';
}

}  // namespace

// Word n: word 1 begins at the first character, whatever it is; each further word begins at
// the first word character after the separators that follow the word before. A word that
// begins with a separator is that one character.
int fnWord(FunctionCall& c) {
  int n;
  if (!integerArgument(c.args[1], n) || n < 1) return kEvalIllegalArgument;
  std::string_view s = textOf(c.args[0]);
  std::size_t p = 0;
  for (int skip = 1; skip < n; ++skip) {
    while (p < s.size() && isWordCharacter(s[p])) ++p;
    while (p < s.size() && !isWordCharacter(s[p])) ++p;
    if (p >= s.size()) {
      c.result.setView(c.args[0].text, 0);
      return 0;
    }
  }
  std::size_t end = p;
  while (end < s.size() && isWordCharacter(s[end])) ++end;
  if (end == p && p < s.size()) end = p + 1;
  c.result.setView(c.args[0].text + p, end - p);
  return 0;
}

}  // namespace q7
