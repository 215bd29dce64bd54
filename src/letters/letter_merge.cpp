// The merge pass: field references and equations of a text line replaced by their values.
#include <algorithm>

#include "expr/dates.h"
#include "expr/number_text.h"
#include "frame/kit.h"
#include "letters/field_options.h"
#include "letters/letter_printer.h"

namespace q7 {

namespace {

// The name scan stops after 10 characters, and whatever stands between there and the ">" is taken
// as options: with a field CUSTOMERNO, "<CUSTOMERNOX>" is that field with the option text "X".
constexpr std::size_t kLongestFieldName = 10;
constexpr unsigned char kSoftHyphen = 173;

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isNameCharacter(char c) { return isCapital(c) || (c >= '0' && c <= '9') || c == '_'; }

bool allBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// The defaults stand for "nothing found". Callers test at against npos before they use the other
// members.
struct FieldReference {
  std::size_t at = std::string_view::npos;  // the "<"
  std::size_t nameEnd = 0;
  std::size_t close = 0;  // the ">"
  int field = 0;
};

// The next "<" from pos that opens a reference to a field of the database: a capital after
// it, a ">" further on, and a name that is a field's.
FieldReference findFieldReference(const LetterPrinter& p, std::string_view text, std::size_t pos) {
  FieldReference ref;
  for (std::size_t at = text.find('<', pos); at != std::string_view::npos;
       at = text.find('<', at + 1)) {
    const std::size_t close = text.find('>', at + 1);
    if (close == std::string_view::npos) return ref;  // no later "<" has a ">" either
    if (!isCapital(text[at + 1])) continue;
    std::size_t end = at + 1;
    while (end < text.size() && end - (at + 1) < kLongestFieldName && isNameCharacter(text[end]))
      ++end;
    const auto found = p.fieldNumbers.find(text.substr(at + 1, end - at - 1));
    if (found == p.fieldNumbers.end()) continue;
    return {at, end, close, found->second};
  }
  return ref;
}

std::string_view storedValue(const LetterPrinter& p, int field) {
  return fieldOf(p.context->record.image, *p.block, p.offsets, field);
}

// Builds the text of a field by its type before options are applied. Memo fields do not come here,
// because mergeLine hands them to printMemo. A blank date leaves the text empty and the width 0.
MergeValue fieldValue(const LetterPrinter& p, int field, std::string_view stored) {
  MergeValue v;
  v.type = static_cast<char>(p.block->fieldTypes[static_cast<std::size_t>(field)]);
  switch (v.type) {
    case 'D':
      v.storedDate = std::string(stored);
      if (!allBlank(stored)) v.text = showDate(stored, p.tables.dateSeparator);
      break;
    case 'L': {
      // An empty stored value counts as a blank, which is in neither list and so gives "?".
      const char c = stored.empty() ? ' ' : stored[0];
      v.text = std::string_view("YyTt").find(c) != std::string_view::npos   ? "Yes"
               : std::string_view("NnFf").find(c) != std::string_view::npos ? "No"
                                                                            : "?";
      break;
    }
    case 'N':
      v.text = std::string(stored);
      v.number = readFieldDecimal(stored.data(), stored.size());
      break;
    default: v.text = std::string(stored);
  }
  v.width = static_cast<int>(v.text.size());
  return v;
}

MergeValue equationValue(LetterPrinter& p, const std::string& equation) {
  const EvalResult& r = evaluatedEquation(p, compiledEquation(p, equation));
  MergeValue v;
  v.fromEquation = true;
  v.type = r.type == 'M' ? 'C' : r.type;
  switch (r.type) {
    case 'L': v.text = r.number != 0 ? "Yes" : "No"; break;
    case 'N':
      // The language's own number text: its decimal count, never an exponent.
      v.text = roundedText(r.number, r.decimals);
      v.number = r.number;
      break;
    case 'D':
      v.storedDate = dateText(r.number);
      if (!allBlank(v.storedDate)) v.text = showDate(v.storedDate, p.tables.dateSeparator);
      break;
    default: v.text = r.text;
  }
  v.width = static_cast<int>(v.text.size());
  return v;
}

// One line written as a line of its own: the open line is ended before it, and it is ended
// after it. A blank memo line is an empty line in fill mode too.
void printOwnLine(LetterPrinter& p, std::string_view text, bool blankIsEmptyLine) {
  endLine(p.output, p.sink);
  startLetterLine(p.output);
  if (blankIsEmptyLine && p.output.fillMode && allBlank(text)) p.output.emptyLineDue = true;
  outputLine(p.output, p.sink, text);
  endLine(p.output, p.sink);
}

// A memo prints at once: the text merged so far, then each of the memo's lines at the line
// width, each a line of its own (the text after the memo is one too, see printLetter).
// Memo text is record data: no system code is read in it.
void printMemo(LetterPrinter& p, std::string_view reference, std::string& merged) {
  if (allBlank(reference)) return;
  p.memoOnLine = true;
  if (!merged.empty()) {
    printOwnLine(p, merged, false);
    merged.clear();
  }
  const std::string memo = p.hooks.readMemo ? p.hooks.readMemo(reference) : std::string();
  std::string line;
  std::string literal;
  for (int position = 0; position >= 0 && static_cast<std::size_t>(position) < memo.size();) {
    position = breakMemoLine(memo, position, p.output.lineWidth, line);
    literal.clear();
    appendLiteral(literal, line);
    printOwnLine(p, literal, true);
  }
  startLetterLine(p.output);
}

// The options after a field name or an equation: up to the next ">" or the end of the text.
std::string_view optionsFrom(std::string_view text, std::size_t from, std::size_t& next) {
  const std::size_t close = text.find('>', from);
  next = close == std::string_view::npos ? text.size() : close + 1;
  return text.substr(from, (close == std::string_view::npos ? text.size() : close) - from);
}

}  // namespace

bool mergeLine(LetterPrinter& p, std::string_view line, std::string& merged) {
  merged.clear();
  p.memoOnLine = false;
  std::string_view text = line;
  std::string joined;  // the rest of the line after an equation that ran over lines
  std::size_t pos = 0;
  for (;;) {
    const FieldReference ref = findFieldReference(p, text, pos);
    const std::size_t equationAt = text.find("<{", pos);
    if (ref.at == std::string_view::npos && equationAt == std::string_view::npos) {
      merged.append(text.substr(pos));
      return true;
    }
    if (ref.at < equationAt) {
      merged.append(text.substr(pos, ref.at - pos));
      const std::string_view stored = storedValue(p, ref.field);
      pos = ref.close + 1;
      if (p.block->fieldTypes[static_cast<std::size_t>(ref.field)] == 'M') {
        printMemo(p, stored, merged);
        continue;
      }
      const std::string_view options = text.substr(ref.nameEnd, ref.close - ref.nameEnd);
      OptionsResult r = applyOptions(fieldValue(p, ref.field, stored), options, p.tables);
      if (r.dropLine) return false;
      appendLiteral(merged, r.text);
      continue;
    }
    merged.append(text.substr(pos, equationAt - pos));
    std::size_t close = text.find('}', equationAt + 2);
    std::string equation;
    if (close != std::string_view::npos) {
      equation.assign(text.substr(equationAt + 2, close - equationAt - 2));
    } else {
      equation.assign(text.substr(equationAt + 2));
      for (;;) {
        if (!equation.empty() && static_cast<unsigned char>(equation.back()) == kSoftHyphen)
          equation.pop_back();
        std::string_view next;
        if (!readTemplateLine(p.source, next)) stopLetter(p, "Unexpected End of File");
        const std::size_t brace = next.find('}');
        if (brace == std::string_view::npos) {
          equation.append(next);
          continue;
        }
        equation.append(next.substr(0, brace));
        joined.assign(next.substr(brace));
        text = joined;
        close = 0;
        break;
      }
    }
    if (equation.size() > kLongestEquation) stopLetter(p, "Equation exceeds 255 characters");
    const std::string_view options = optionsFrom(text, close + 1, pos);
    OptionsResult r = applyOptions(equationValue(p, equation), options, p.tables);
    if (r.dropLine) return false;
    appendLiteral(merged, r.text);
  }
}

}  // namespace q7
