// Command lines of a letter file and the conditional sections they open.
//
// A command line starts with "<." exactly; every other line, the empty one included, is a
// text line. The command word follows at once and is compared in capitals, against the
// start of the command, in this order (the blank of "INCLUDE ", "IF " and "ELSEIF " is part
// of the word):
//
//   INCLUDE name[>]   read another file's lines here (one level)
//   IF condition[>]   open a section; its branch is taken when the condition is true
//   ELSEIF cond[>]    the next branch of the open section
//   ELSE              the last branch (anything after the word is ignored)
//   ENDIF             close the section (anything after the word is ignored)
//   FILL + | FILL -   paragraph filling on or off
//   WIDTH n           the line width of this letter, 20 to 240
//   EJECT             end the page (anything after the word is ignored)
//
// So "ELSEIF(" is ELSE, and a blank after "<." is an unknown command. Arguments are taken
// from the line as written, not in capitals.
//
// Sections nest up to 5 levels. Each open level has two flags: branchSkipped (the branch
// being read is not taken) and sectionDone (an earlier branch was taken, so no later one
// is). A text line prints only when both are clear at every open level. Commands are carried
// out wherever they stand, inside branches not taken as well.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace q7 {

enum class CommandKind {
  include,
  ifCondition,
  elseIf,
  elseBranch,
  endIf,
  fill,
  width,
  eject,
  unknown
};

struct Command {
  CommandKind kind = CommandKind::unknown;
  std::string_view argument;  // the line after the command word, as written
};

constexpr bool isCommandLine(std::string_view line) { return line.substr(0, 2) == "<."; }

// The command of a command line.
Command parseCommand(std::string_view line);

// The condition of IF and ELSEIF: trimmed, and one closing ">" removed.
std::string conditionText(std::string_view argument);
// The file name of INCLUDE: up to the first ">", trimmed.
std::string includeName(std::string_view argument);
// FILL: true for "+", false for "-" (after leading blanks); nullopt for anything else.
std::optional<bool> fillArgument(std::string_view argument);
// WIDTH: the digits after leading blanks as a number, 0 without digits (any other character
// ends it).
long widthArgument(std::string_view argument);
inline constexpr long kNarrowestLine = 20;
inline constexpr long kWidestLine = 240;

inline constexpr int kMaxIfLevels = 5;

struct Conditionals {
  int level = 0;                                       // open levels, 0 to 5
  std::array<bool, kMaxIfLevels + 1> branchSkipped{};  // 1..level
  std::array<bool, kMaxIfLevels + 1> sectionDone{};

  bool suppressed() const;
};

// The error messages of the section commands.
inline constexpr std::string_view kTooManyIfs = "Nested IFs cannot exceed 5 levels ";
inline constexpr std::string_view kNotEmbedded = " not embedded within an IF ... ENDIF structure";

// Each returns the error message, or an empty text when the command was carried out.
// condition is evaluated only where the rules need its value (not for an ELSEIF after a
// branch was taken).
template <typename Condition>
std::string beginIf(Conditionals& c, Condition condition) {
  if (c.level == kMaxIfLevels) return std::string(kTooManyIfs);
  const int level = ++c.level;
  c.sectionDone[level] = false;
  c.branchSkipped[level] = !condition();
  return {};
}

template <typename Condition>
std::string elseIf(Conditionals& c, Condition condition) {
  if (c.level == 0) return "ELSEIF" + std::string(kNotEmbedded);
  const int level = c.level;
  if (!c.branchSkipped[level]) c.sectionDone[level] = true;
  if (!c.sectionDone[level] && condition()) c.branchSkipped[level] = false;
  return {};
}

std::string elseBranch(Conditionals& c);
std::string endIf(Conditionals& c);

}  // namespace q7
