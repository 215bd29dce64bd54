#include "rules/form_items.h"

#include <algorithm>

#include "expr/dates.h"
#include "fieldrules/rules_file.h"
#include "fieldrules/validation.h"
#include "format/value_format.h"
#include "frame/editor.h"
#include "frame/error_display.h"
#include "frame/help_pickers.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "rules/field_list.h"

namespace q7 {

namespace {

constexpr std::string_view kRuleHelp =
    "`User' is entered at keyboard; `Calculated' is derived from a formula";
constexpr std::string_view kRequiredHelp = "Required fields cannot be left blank";
constexpr std::string_view kCaseHelp =
    "Options: None, Caps, First, Word, Lower, X=Lower & First, Z=Lower & Word";
constexpr std::string_view kTemplateHelp =
    "Enter the fixed, non-editable characters in field  (| = space) ";
constexpr std::string_view kMaskHelp =
    "Enter enforced data example: 9=Number, A=Capital alpha, a=Any alpha";
constexpr std::string_view kMaskLevelHelp = "Specify whether the mask can be overridden";
constexpr std::string_view kDefaultHelp = "Enter default value for field";
constexpr std::string_view kPromptHelp = "Enter help message for this field";
constexpr std::string_view kLookupHelp =
    "Specify if field has predefined choices and entry validation";
constexpr std::string_view kRangeHelp =
    "Specify whether field has minimum and maximum allowed values";
constexpr std::string_view kMinHelp = "Enter smallest value allowed";
constexpr std::string_view kMaxHelp = "Enter largest value allowed";
constexpr std::string_view kMaskMismatch = "The default value does not fit its assigned mask.";
constexpr std::string_view kNotANumber = "The default value is not a number.";
constexpr std::string_view kNotADate = "The default value is not a valid date.";
constexpr std::string_view kOutOfRange =
    "The default value is outside the range of Min Value and Max Value.";
constexpr std::string_view kBoundsCrossed = "The Min Value is larger than the Max Value.";
constexpr int kTypeMismatchCode = 11;  // the parse error "Operand type mis-match"

// The field editor at the item's place, in the template's frame when there is one.
FieldEdit editAt(Module& m, FormItem item, std::string_view text, int width,
                 std::string_view frame = {}) {
  const int row = itemPlace(item).row;
  const int column = itemPlace(item).column;
  setPosition(m, row, column);
  if (frame.empty()) return editField(m, text, width);
  const ColourPair& normal = m.block.palette.normal;
  EditRequest request;
  request.display = {m.block.snowCheck, m.block.videoSegment, m.block.videoStatusPort};
  request.row = row;
  request.column = column;
  request.foreground = normal.foreground;
  request.background = normal.background;
  request.length = width;
  request.window = width;
  request.initialText = std::string(text);
  request.fieldTemplate = std::string(frame);
  return editFieldWith(m, std::move(request));
}

// A one-letter item. An empty answer keeps the letter; a letter that is not allowed (empty
// allowed: any letter) beeps and is edited again.
Key editLetter(Module& m, FormItem item, std::string_view help, char& letter,
               std::string_view allowed) {
  showHelp(m, help);
  for (;;) {
    const FieldEdit edit = editAt(m, item, std::string(1, letter), 1);
    const char typed =
        edit.text.empty()
            ? ' '
            : static_cast<char>(upperKey(Key::character(static_cast<uint8_t>(edit.text[0]))).ch());
    if (typed == ' ') return edit.key;
    if (allowed.empty() || allowed.find(typed) != std::string_view::npos) {
      letter = typed;
      return edit.key;
    }
    beep(m);
  }
}

int textWidth(const RulesState& state, int field) {
  return std::min(state.widthOf(field), kMaxTemplate);
}

// The frame a mask or a default is typed in.
std::string frameOf(RulesState& state, int field) {
  // A date takes its frame from the current date separator, whatever template the rule holds.
  // Types other than date and character get an empty frame, which makes editAt use the plain
  // editor.
  if (state.typeOf(field) == 'D') return dateTemplate(state.m.block.dateSeparator);
  return state.typeOf(field) == 'C' ? state.rule(field).fieldTemplate : std::string();
}

// U or C. A change between user entered and calculated empties what the other kind used.
Key editRule(RulesState& state, int field) {
  FieldRule& r = state.rule(field);
  const bool wasCalculated = isCalculated(r);
  char letter = wasCalculated ? 'C' : 'U';
  const Key key = editLetter(state.m, FormItem::rule, kRuleHelp, letter, "UC");
  if (letter == 'C')
    r.ruleKind = 1;
  else if (r.ruleKind != 2)
    r.ruleKind = 0;
  if (isCalculated(r) != wasCalculated) {
    r.defaultValue.clear();
    r.formula.clear();
    r.compiledFormula.clear();
    r.caseConvert = 0;
    const FieldRule initial = initialRule(state.typeOf(field), state.m.block.dateSeparator);
    r.mask = initial.mask;
    r.fieldTemplate = initial.fieldTemplate;
  }
  return key;
}

Key editFlag(Module& m, FormItem item, std::string_view help, int& flag, char yes, char no) {
  char letter = flag != 0 ? yes : no;
  const Key key = editLetter(m, item, help, letter, std::string{yes, no});
  flag = letter == yes ? 1 : 0;
  return key;
}

Key editChoice(Module& m, FormItem item, std::string_view help, int& choice,
               std::string_view letters) {
  char letter = letters[static_cast<std::size_t>(
      std::clamp(choice, 0, static_cast<int>(letters.size()) - 1))];
  const Key key = editLetter(m, item, help, letter, letters);
  choice = static_cast<int>(letters.find(letter));
  return key;
}

Key editRangeCheck(RulesState& state, int field) {
  FieldRule& r = state.rule(field);
  char letter = hasRangeCheck(r) ? 'Y' : 'N';
  const Key key = editLetter(state.m, FormItem::rangeCheck, kRangeHelp, letter, {});
  r.ruleKind = letter == 'Y' ? 2 : 0;
  return key;
}

Key editTemplate(RulesState& state, int field) {
  Module& m = state.m;
  FieldRule& r = state.rule(field);
  showHelp(m, kTemplateHelp);
  std::string text = r.fieldTemplate;
  for (;;) {
    const FieldEdit edit = editAt(m, FormItem::fieldTemplate, text, textWidth(state, field));
    text = trimRight(edit.text);
    if (templateAcceptable(state.widthOf(field), text)) {
      r.fieldTemplate = text;
      return edit.key;
    }
    beep(m);
  }
}

Key editMask(RulesState& state, int field) {
  FieldRule& r = state.rule(field);
  showHelp(state.m, kMaskHelp);
  const FieldEdit edit =
      editAt(state.m, FormItem::mask, r.mask, textWidth(state, field), frameOf(state, field));
  r.mask = trimRight(edit.text);
  return edit.key;
}

// A date as typed in a bound or a default, a year left out being this year's.
ParsedDate typedDate(std::string_view text) {
  return parseDate(text, static_cast<int>(civilFromDayNumber(today()).year));
}

// A refused value: the beep, the reason on row 24 until Enter, and the key bar back.
void refuse(RulesState& state, std::string_view reason) {
  beep(state.m);
  showMessageAndWait(state.m, TextRole::error, reason);
  drawFieldListKeys(state);
}

// Why a default (as typed, trailing blanks removed) is no value of its field, or empty when
// it is one: a number or a date that reads as one, within the range when there is one. An
// empty default offers nothing and is always accepted.
std::string_view defaultRefusal(RulesState& state, int field, const std::string& text) {
  const FieldRule& r = state.rule(field);
  const char type = state.typeOf(field);
  std::string stored;
  if (type == 'N') {
    double number = 0;
    if (trimLeft(text).empty()) return {};
    if (!readBound(text, number) || text.find_first_of("eE") != std::string::npos)
      return kNotANumber;
    stored = text;
  } else if (type == 'D') {
    const ParsedDate parsed = typedDate(text);
    if (parsed.status != 0) return kNotADate;
    if (trimLeft(parsed.stored).empty()) return {};
    stored = parsed.stored;
  } else {
    return {};
  }
  if (hasRangeCheck(r) && !rangeTest(type, r.minValue, r.maxValue, stored)) return kOutOfRange;
  return {};
}

Key editDefault(RulesState& state, int field) {
  Module& m = state.m;
  FieldRule& r = state.rule(field);
  const char type = state.typeOf(field);
  const int width = type == 'D' ? kMaxDateText : textWidth(state, field);
  std::string text = r.defaultValue;
  for (;;) {
    showHelp(m, kDefaultHelp);
    const FieldEdit edit = editAt(m, FormItem::defaultValue, text, width, frameOf(state, field));
    text = type == 'L' ? upperCase(trimRight(edit.text)) : trimRight(edit.text);
    if (type == 'L' && !logicalDefaultAcceptable(text)) {
      beep(m);
      text.assign(1, 'T');
    }
    std::string_view reason = maskTest(r.mask, state.widthOf(field), text)
                                  ? defaultRefusal(state, field, text)
                                  : kMaskMismatch;
    if (reason.empty()) {
      r.defaultValue = text;
      return edit.key;
    }
    refuse(state, reason);
  }
}

Key editPrompt(RulesState& state, int field) {
  FieldRule& r = state.rule(field);
  showHelp(state.m, kPromptHelp);
  const FieldEdit edit = editAt(state.m, FormItem::prompt, r.prompt, kMaxPrompt);
  if (edit.key != keys::kEsc) r.prompt = trimRight(edit.text);
  return edit.key;
}

Key editLookup(RulesState& state, int field) {
  FieldRule& r = state.rule(field);
  const Key key = editChoice(state.m, FormItem::lookup, kLookupHelp, r.lookupKind, kLookupLetters);
  r.lookupColumns[1] = field;
  return key;
}

// A typed bound: a date through the date reading (its day number, 0 for a blank date), a
// number as written; false for a text that is neither.
bool typedBound(const RulesState& state, int field, const std::string& text, double& bound) {
  if (state.typeOf(field) == 'D') {
    const ParsedDate parsed = typedDate(text);
    if (parsed.status != 0) return false;
    bound = dayNumberFromText(parsed.stored);
    return true;
  }
  if (trimRight(text).empty()) {
    bound = 0;
    return true;
  }
  return readBound(text, bound);
}

Key editBound(RulesState& state, int field, bool minimum) {
  Module& m = state.m;
  FieldRule& r = state.rule(field);
  const KeyTable& t = m.block.keyTable;
  double& bound = minimum ? r.minValue : r.maxValue;
  const bool date = state.typeOf(field) == 'D';
  showHelp(m, minimum ? kMinHelp : kMaxHelp);
  const int width = date ? kMaxDateText : textWidth(state, field);
  // The bound's text as the editor shows it, cut to the width: left as it is, it keeps the
  // bound, whose own text may be longer than the field (a wide number, an exponent form).
  const std::string shown =
      trimRight(shownBound(state, field, bound).substr(0, static_cast<std::size_t>(width)));
  std::string text = shown;
  for (;;) {
    const FieldEdit edit =
        editAt(m, minimum ? FormItem::minValue : FormItem::maxValue, text, width);
    text = trimRight(edit.text);
    const double before = bound;
    if (text != shown && !typedBound(state, field, text, bound)) {
      beep(m);
      continue;
    }
    // The pair is checked whenever the edit leaves both bounds: the way from one bound to the
    // other lets the user change both before they agree.
    const bool toOtherBound =
        minimum ? (edit.key == keys::kEnter || edit.key == t.down) : edit.key == t.up;
    if (toOtherBound || r.minValue <= r.maxValue) return edit.key;
    bound = before;
    refuse(state, kBoundsCrossed);
    showHelp(m, minimum ? kMinHelp : kMaxHelp);
  }
}

// The formula's keys take the help line's place on row 24.
void showFormulaKeys(Module& m) {
  clearMessageRow(m, 24);
  writeKeyCap(m, "F1");
  writeKeyText(m, "Fieldnames   ");
  writeKeyCap(m, "F2");
  writeKeyText(m, "Functions  ");
  useNormal(m);
}

// The formula at row 14: F1 and F2 put a name into it, and Enter, Up, Down and F10 leave it
// only with a formula that compiles to the field's type; any other formula is refused with
// its reason. Esc leaves it as it was (the form puts back a rule just switched to
// calculated).
Key editFormula(RulesState& state, int field) {
  Module& m = state.m;
  const KeyTable& t = m.block.keyTable;
  FieldRule& r = state.rule(field);
  std::string text = r.formula;
  int position = 0;
  showFormulaKeys(m);
  for (;;) {
    setPosition(m, itemPlace(FormItem::formula).row, itemPlace(FormItem::formula).column);
    const FieldEdit edit = editField(m, text, kMaxFormula, position);
    text = edit.text;
    position = edit.position;
    const Key key = edit.key;
    if (key == t.function[1] || key == t.function[2]) {
      const PickedItem picked = key == t.function[1]
                                    ? pickFieldName(m, state.pickers, text, position)
                                    : pickFunction(m, state.pickers, text, position);
      text = picked.text.substr(0, kMaxFormula);
      position = std::min(picked.position, kMaxFormula);
      showFormulaKeys(m);
      continue;
    }
    if (key == keys::kEsc) return key;
    if (key != keys::kEnter && key != t.up && key != t.down && key != t.function[10]) continue;
    const CompiledEquation compiled = compileEquation(text, state.context.tables);
    if (compiled.error != 0 || compiled.type != state.typeOf(field)) {
      // The parse message, "No equation" for an empty formula as well.
      refuse(state, "Error : " + parseErrorBoxMessage(
                                     m, compiled.error != 0 ? compiled.error : kTypeMismatchCode));
      showFormulaKeys(m);
      continue;
    }
    r.formula = text;
    r.compiledFormula = compiled.code;
    return key;
  }
}

}  // namespace

Key editFormItem(RulesState& state, int field, FormItem item) {
  Module& m = state.m;
  FieldRule& r = state.rule(field);
  switch (item) {
    case FormItem::rule: return editRule(state, field);
    case FormItem::required:
      return editFlag(m, FormItem::required, kRequiredHelp, r.required, 'Y', 'N');
    case FormItem::caseConvert:
      return editChoice(m, FormItem::caseConvert, kCaseHelp, r.caseConvert, kCaseLetters);
    case FormItem::fieldTemplate: return editTemplate(state, field);
    case FormItem::mask: return editMask(state, field);
    case FormItem::maskLevel:
      return editFlag(m, FormItem::maskLevel, kMaskLevelHelp, r.maskLevel, 'E', 'N');
    case FormItem::defaultValue: return editDefault(state, field);
    case FormItem::prompt: return editPrompt(state, field);
    case FormItem::lookup: return editLookup(state, field);
    case FormItem::rangeCheck: return editRangeCheck(state, field);
    case FormItem::minValue: return editBound(state, field, true);
    case FormItem::maxValue: return editBound(state, field, false);
    case FormItem::formula: return editFormula(state, field);
  }
  return keys::kEsc;
}

}  // namespace q7
