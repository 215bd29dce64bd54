/*
 * Prints one letter per printLetter call: lines are taken in turn from the letter or its open
 * include, commands are carried out, and other lines are merged, have their prompts asked and go
 * to the output. prepareLetterPrinter has to run first, because merging looks field names up in
 * the table it fills. Errors leave through stopLetter, which throws, so code after a failed check
 * relies on not being reached. Compiled equations and fill mode carry over from one letter to the
 * next.
 */
#include "letters/letter_printer.h"

namespace q7 {

namespace {

void stopIfError(const LetterPrinter& p, std::string message) {
  if (!message.empty()) stopLetter(p, std::move(message));
}

// Evaluates a condition.
bool conditionHolds(LetterPrinter& p, std::string_view argument) {
  const CompiledEquation& compiled = compiledEquation(p, conditionText(argument));
  if (compiled.type != 'L') stopLetter(p, "Equation does not evaluate to TRUE/FALSE");
  const EvalResult& result = evaluatedEquation(p, compiled);
  if (result.type != 'L') stopLetter(p, "Equation does not evaluate to TRUE/FALSE");
  return result.number != 0;
}

// The include stays open until readTemplateLine is called with its lines used up, so an INCLUDE on
// the last line of an include file still counts as nested.
void openInclude(LetterPrinter& p, std::string_view argument) {
  // Only one include file is open at a time.
  if (p.source.include) stopLetter(p, "Include files cannot be nested");
  const std::string name = includeName(argument);
  std::shared_ptr<const LetterLines> lines;
  if (!name.empty() && p.hooks.openInclude) lines = p.hooks.openInclude(name);
  if (!lines) stopLetter(p, "Bad/Missing include file: `" + name + "'");
  p.source.include = std::move(lines);
  p.source.includeNext = 0;
}

void runCommand(LetterPrinter& p) {
  const Command command = parseCommand(p.line);
  switch (command.kind) {
    case CommandKind::include: openInclude(p, command.argument); break;
    case CommandKind::ifCondition:
      stopIfError(p, beginIf(p.conditions, [&] { return conditionHolds(p, command.argument); }));
      break;
    case CommandKind::elseIf:
      stopIfError(p, elseIf(p.conditions, [&] { return conditionHolds(p, command.argument); }));
      break;
    case CommandKind::elseBranch: stopIfError(p, elseBranch(p.conditions)); break;
    case CommandKind::endIf: stopIfError(p, endIf(p.conditions)); break;
    case CommandKind::fill: {
      const std::optional<bool> on = fillArgument(command.argument);
      if (!on) stopLetter(p, "Unrecognized option");
      // Filled text still on the line is ended before lines are written as they stand.
      if (!*on) endLine(p.output, p.sink);
      p.output.fillMode = *on;
      // Cleared in both directions. After fill is turned off, lineBreak flips the flag to true at
      // the first line end, so an empty line standing first is dropped.
      p.output.noFillParity = false;
      break;
    }
    case CommandKind::width: {
      const long width = widthArgument(command.argument);
      if (width < kNarrowestLine || width > kWidestLine)
        stopLetter(p, "Argument value out of range");
      p.output.lineWidth = static_cast<int>(width);
      break;
    }
    case CommandKind::eject: ejectPage(p.output, p.sink); break;
    case CommandKind::unknown: stopLetter(p, "Unrecognized command");
  }
}

// Prompts of the merged line, left to right: the text before each is written first (so the
// letter so far is visible), the answer takes the prompt's place, and the rest of the line
// follows it without a blank.
void askPromptsAndWrite(LetterPrinter& p, std::string& merged) {
  std::size_t prompt = merged.find("<?");
  if (prompt == std::string::npos) {
    outputLine(p.output, p.sink, merged);
    return;
  }
  std::string line = merged;
  bool glued = false;
  while (prompt != std::string::npos) {
    const std::size_t close = line.find('>', prompt + 2);
    const std::size_t end = close == std::string::npos ? line.size() : close;
    std::string_view text = std::string_view(line).substr(prompt + 2, end - prompt - 2);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    outputLineStart(p.output, p.sink, std::string_view(line).substr(0, prompt), glued);
    const std::string answer = p.hooks.ask ? p.hooks.ask(std::string(text)) : std::string();
    // For "Dear <?Name>, hi" and the answer "Ann", "Dear " is already written and line becomes
    // "Ann, hi". Without a ">" the prompt takes the rest of the line.
    line = answer + (close == std::string::npos ? std::string() : line.substr(close + 1));
    p.output.answerOnLine = true;
    glued = true;
    // The search begins behind the answer, so a "<?" typed in an answer is printed and not asked
    // as a prompt.
    prompt = line.find("<?", answer.size());
  }
  outputLine(p.output, p.sink, line, true);
}

}  // namespace

// p.line is the line printLetter read last; for an equation that ran over several lines it is the
// one the equation began on.
void stopLetter(const LetterPrinter& p, std::string message) {
  throw LetterError{std::string(p.line), std::move(message)};
}

const CompiledEquation& compiledEquation(LetterPrinter& p, const std::string& text) {
  auto found = p.compiled.find(text);
  if (found != p.compiled.end()) return found->second;
  CompiledEquation compiled = compileEquation(text, p.context->tables);
  if (compiled.error != 0) stopLetter(p, parseErrorMessage(compiled.error, p.fallback));
  return p.compiled.emplace(text, std::move(compiled)).first->second;
}

// The result lives in p.result and is overwritten by the next evaluation, so a caller must take
// what it needs before evaluating again.
const EvalResult& evaluatedEquation(LetterPrinter& p, const CompiledEquation& compiled) {
  evaluateEquation(compiled.code, *p.context, p.result);
  if (p.result.error != 0) stopLetter(p, evalErrorLong(p.result.error));
  return p.result;
}

void prepareLetterPrinter(LetterPrinter& p) {
  p.fieldNumbers.clear();
  for (int k = 1; k <= p.block->fieldCount && k <= kMaxFields; ++k)
    p.fieldNumbers.emplace(p.block->fieldNames[static_cast<std::size_t>(k)], k);
}

bool readTemplateLine(LetterSource& source, std::string_view& line) {
  if (source.include) {
    if (source.includeNext < source.include->size()) {
      line = (*source.include)[source.includeNext++];
      return true;
    }
    // A used-up include is closed and the same call goes on with the letter line after the
    // INCLUDE. An equation begun in the include can therefore end in the letter.
    source.include.reset();
  }
  if (!source.letter || source.next >= source.letter->size()) return false;
  line = (*source.letter)[source.next++];
  return true;
}

void printLetter(LetterPrinter& p, std::shared_ptr<const LetterLines> letter, int lineWidth) {
  p.source = LetterSource{};
  p.source.letter = std::move(letter);
  p.conditions = Conditionals{};
  startLetterOutput(p.output, lineWidth);
  while (readTemplateLine(p.source, p.line)) {
    blankLineSeen(p.output, p.line.empty());
    if (isCommandLine(p.line)) {
      runCommand(p);
      continue;
    }
    // Commands are handled before this test because ELSE and ENDIF must be seen inside a
    // suppressed part to end it.
    if (p.conditions.suppressed()) continue;
    startLetterLine(p.output);
    // A line without "<" has no fields, equations or prompts.
    if (p.line.find('<') == std::string_view::npos) {
      outputLine(p.output, p.sink, p.line);
      continue;
    }
    if (!mergeLine(p, p.line, p.merged)) continue;
    // What a memo leaves of its line prints only when there is some, as a line of its own.
    if (p.memoOnLine && p.merged.empty()) continue;
    askPromptsAndWrite(p, p.merged);
    if (p.memoOnLine) endLine(p.output, p.sink);
  }
  // The level is checked here and not at the end of an include, so an IF opened in an include may
  // be closed by the letter.
  if (p.conditions.level > 0) throw LetterError{std::string(kEndOfFileLine), "Missing ENDIF"};
  endLetterOutput(p.output, p.sink);
}

}  // namespace q7
