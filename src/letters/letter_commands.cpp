/*
 * Recognises the command lines of a letter, reads their arguments and keeps track of which
 * conditional branches print. A line is parsed into a kind and the rest of the line, which is then
 * given to the argument reader for that kind. The branch functions change two flags at the
 * innermost open level, while the check for suppressed text looks at all open levels.
 */
#include "letters/letter_commands.h"

#include <algorithm>

namespace q7 {

namespace {

struct CommandWord {
  std::string_view word;
  CommandKind kind;
};

// In the order they are tried: "IF " before "ELSEIF " before "ELSE" matters.
constexpr std::array kCommandWords = {
    CommandWord{"INCLUDE ", CommandKind::include}, CommandWord{"IF ", CommandKind::ifCondition},
    CommandWord{"ELSEIF ", CommandKind::elseIf},   CommandWord{"ELSE", CommandKind::elseBranch},
    CommandWord{"ENDIF", CommandKind::endIf},      CommandWord{"FILL", CommandKind::fill},
    CommandWord{"WIDTH", CommandKind::width},      CommandWord{"EJECT", CommandKind::eject},
};

char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Only text is put in capitals, so word must already be in them.
bool startsWithInCapitals(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (capital(text[i]) != word[i]) return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

Command parseCommand(std::string_view line) {
  // Skips the "<." without checking it; the min keeps substr from throwing on a shorter line.
  const std::string_view command = line.substr(std::min<std::size_t>(2, line.size()));
  for (const CommandWord& w : kCommandWords) {
    if (startsWithInCapitals(command, w.word)) return {w.kind, command.substr(w.word.size())};
  }
  return {CommandKind::unknown, command};
}

std::string conditionText(std::string_view argument) {
  std::string_view text = trimmed(argument);
  // Only the last ">" goes, so "A > 5>" keeps its comparison and becomes "A > 5".
  if (!text.empty() && text.back() == '>') text.remove_suffix(1);
  return std::string(text);
}

std::string includeName(std::string_view argument) {
  // Without a ">" find gives npos, and substr then takes the whole argument.
  return std::string(trimmed(argument.substr(0, argument.find('>'))));
}

std::optional<bool> fillArgument(std::string_view argument) {
  const std::string_view text = withoutLeadingBlanks(argument);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') return true;
  if (text.front() == '-') return false;
  return std::nullopt;
}

long widthArgument(std::string_view argument) {
  long n = 0;
  for (char c : withoutLeadingBlanks(argument)) {
    if (c < '0' || c > '9') break;
    // Capped against overflow by a long run of digits; the range of widths is not checked here.
    n = std::min(n * 10 + (c - '0'), 1'000'000L);
  }
  return n;
}

bool Conditionals::suppressed() const {
  // Outer levels count too: an inner branch that is taken stays silent inside a skipped one.
  for (int k = 1; k <= level; ++k)
    if (branchSkipped[k] || sectionDone[k]) return true;
  return false;
}

std::string elseBranch(Conditionals& c) {
  if (c.level == 0) return "ELSE" + std::string(kNotEmbedded);
  const int level = c.level;
  // Order matters. After a true IF, branchSkipped is clear, so sectionDone is set and the ELSE
  // text is suppressed. After a false IF, sectionDone stays clear and the next line opens the
  // branch.
  if (!c.branchSkipped[level]) c.sectionDone[level] = true;
  if (!c.sectionDone[level]) c.branchSkipped[level] = false;
  return {};
}

std::string endIf(Conditionals& c) {
  if (c.level == 0) return "ENDIF" + std::string(kNotEmbedded);
  // The flags of the closed level may stay as they are: only levels up to c.level are read, and
  // beginIf sets both anew.
  --c.level;
  return {};
}

}  // namespace q7
