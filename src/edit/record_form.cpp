#include "edit/record_form.h"

#include <algorithm>
#include <map>
#include <vector>

#include "edit/browse.h"
#include "edit/entry_rules.h"
#include "edit/field_values.h"
#include "edit/lookup_choice.h"
#include "edit/memo_editor.h"
#include "expr/dates.h"
#include "fieldrules/field_rule.h"
#include "fieldrules/validation.h"
#include "frame/editor.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/protected_indexes.h"
#include "frame/screen_layout.h"
#include "records/record_ops.h"

namespace q7 {

namespace {

constexpr int kFirstRow = 4;
constexpr int kFieldsPerPage = 18;
constexpr int kNameColumn = 3;
constexpr int kValueColumn = 15;
constexpr int kWindow = kScreenColumns - kValueColumn + 1;

struct Form {
  EditState& state;
  explicit Form(EditState& s) : state(s) {}
  uint32_t recno = 0;  // 0: a new record
  bool deleted = false;
  bool shownDeleted = false;        // the mark as it was read
  std::string shown;                // the record image as it was read
  std::vector<std::string> values;  // stored texts, 1..fieldCount
  int field = 1;
  int page = -1;  // the page drawn
  bool changed = false;
  std::string message;               // shown on row 24 in place of the field's help, once
  std::map<int, std::string> memos;  // memo texts changed in the form, by field
  int choiceShownFor = 0;            // the field whose Choice list opened when it was entered

  Module& m() const { return state.m; }
  const HandoverBlock& b() const { return state.m.block; }
  int fieldCount() const { return b().fieldCount; }
  std::string image() const {
    std::string out;
    for (int f = 1; f <= fieldCount(); ++f) out += values[static_cast<std::size_t>(f)];
    return out;
  }
};

int pageOf(int field) { return (field - 1) / kFieldsPerPage; }
int rowOf(int field) { return kFirstRow + (field - 1) % kFieldsPerPage; }
int pageCount(const Form& form) { return std::max(1, pageOf(form.fieldCount()) + 1); }

int currentYear() { return static_cast<int>(civilFromDayNumber(today()).year); }

// Calculated fields are shown, not entered.
bool entered(const Form& form, int field) { return !isCalculatedField(form.b(), field); }
// Memo fields are entered through the memo editor, the others typed.
bool typed(const Form& form, int field) { return fieldTypeOf(form.b(), field) != 'M'; }

// The next (step 1) or previous (-1) field the user enters from field, field itself when
// there is none.
int nextEntered(const Form& form, int field, int step) {
  for (int f = field + step; f >= 1 && f <= form.fieldCount(); f += step)
    if (entered(form, f)) return f;
  return field;
}

int firstEntered(const Form& form, int from = 1) {
  for (int f = from; f <= form.fieldCount(); ++f)
    if (entered(form, f)) return f;
  return from;
}

std::string shownValue(const Form& form, int field) {
  const std::string& stored = form.values[static_cast<std::size_t>(field)];
  if (fieldTypeOf(form.b(), field) == 'M') {
    const auto memo = form.memos.find(field);
    if (memo != form.memos.end()) return memo->second.empty() ? "----" : "memo";
    return browseText(form.state, field, stored);
  }
  std::string text = editTextOf(form.b(), field, stored);
  return text.substr(0, static_cast<std::size_t>(kWindow));
}

void drawValue(Form& form, int field) {
  Module& m = form.m();
  const int width =
      fieldTypeOf(form.b(), field) == 'D' ? 10 : std::min(fieldWidthOf(form.b(), field), kWindow);
  setPosition(m, rowOf(field), kValueColumn);
  useValue(m);
  std::string text = shownValue(form, field);
  text.resize(static_cast<std::size_t>(std::max(width, static_cast<int>(text.size()))), ' ');
  writeText(m, text);
  useNormal(m);
}

void drawPage(Form& form) {
  Module& m = form.m();
  const int page = pageOf(form.field);
  ScreenLayout layout;
  layout.title = form.recno == 0 ? " A d d   R e c o r d " : " E d i t   R e c o r d ";
  std::string where = form.recno == 0 ? "New record" : "Record " + std::to_string(form.recno);
  if (form.deleted) where += "  (marked for deletion)";
  layout.texts.push_back({2, 1, where});
  if (pageCount(form) > 1)
    layout.texts.push_back(
        {2, 66, "Page " + std::to_string(page + 1) + " of " + std::to_string(pageCount(form))});
  layout.keys = {{"F10", "Save  "},  {"Esc", "Cancel  "}, {"PgUp", "", true},
                 {"PgDn", "Page  "}, {"F2", "Lookup  "},  {"F8", "Undo"}};
  drawScreen(m, layout);
  for (int f = page * kFieldsPerPage + 1; f <= form.fieldCount() && pageOf(f) == page; ++f) {
    writeTextAt(m, rowOf(f), kNameColumn, form.b().fieldNames[static_cast<std::size_t>(f)] + ":");
    drawValue(form, f);
  }
  form.page = page;
}

void showFieldHelp(Form& form) {
  if (!form.message.empty()) {
    clearMessageRow(form.m(), 24);
    writeError(form.m(), form.message.substr(0, kScreenColumns));
    useNormal(form.m());
    form.message.clear();
    return;
  }
  const FieldRule& rule = ruleOf(form.b(), form.field);
  if (!rule.prompt.empty()) {
    showHelp(form.m(), rule.prompt);
    return;
  }
  if (fieldTypeOf(form.b(), form.field) == 'M') {
    showHelp(form.m(), "Enter opens the memo's text");
    return;
  }
  showHelp(form.m(), "F10 saves the record, Esc leaves it unsaved");
}

void showError(Form& form, std::string_view text) {
  Module& m = form.m();
  clearMessageRow(m, 24);
  writeError(m, text.substr(0, kScreenColumns));
  useNormal(m);
  beep(m);
}

// The calculated fields computed again from the record as the form holds it.
void calculate(Form& form) {
  const HandoverBlock& b = form.b();
  ExprContext& context = form.state.context;
  for (int f = 1; f <= form.fieldCount(); ++f) {
    if (!isCalculatedField(b, f)) continue;
    const std::string image = form.image();
    context.record.currentRecord = static_cast<uint16_t>(form.recno);
    context.record.deleted = form.deleted;
    context.record.setImage(image);
    EvalResult result;
    std::string& stored = form.values[static_cast<std::size_t>(f)];
    std::string value = stored;
    if (calculatedValue(ruleOf(b, f).compiledFormula, fieldTypeOf(b, f), fieldWidthOf(b, f),
                        b.fieldDecimals[static_cast<std::size_t>(f)], context, result, value) &&
        value != stored) {
      stored = value;
      if (pageOf(f) == form.page) drawValue(form, f);
    }
  }
}

// Y at "Override mask? [Y/N]".
bool maskOverridden(Form& form, const std::string& problem) {
  Module& m = form.m();
  clearMessageRow(m, 24);
  writeError(m, problem.substr(0, 60));
  writeText(m, "  Override mask? ");
  useNormal(m);
  const bool yes = askYesNo(m, 0) == 'Y';
  clearMessageRow(m, 24);
  return yes;
}

constexpr int kChoice = 1;
constexpr int kVerify = 2;  // lookup kinds: 3, Exceptions, takes a value after a Y

bool hasLookup(const HandoverBlock& b, int field) {
  return fieldTypeOf(b, field) == 'C' && ruleOf(b, field).lookupKind != 0 &&
         !ruleOf(b, field).lookupTable.empty();
}

// The lookup list of the current field; a row chosen fills the field and the fields of
// the row's other columns. True when a row was chosen.
bool fillFromLookup(Form& form) {
  const HandoverBlock& b = form.b();
  const FieldRule& rule = ruleOf(b, form.field);
  const std::optional<LookupRow> row = chooseLookupRow(form.m(), rule, form.field);
  form.page = -1;
  if (!row) return false;
  for (std::size_t column = 0; column < row->size() && column < kLookupColumns; ++column) {
    const int f = column == 0 ? form.field : rule.lookupColumns[column + 1];
    if (f < 1 || f > form.fieldCount()) continue;
    const StoredValue value = storedValueOf(b, f, (*row)[column], currentYear());
    if (!value.error.empty()) continue;
    std::string& stored = form.values[static_cast<std::size_t>(f)];
    if (stored != value.stored) form.changed = true;
    stored = value.stored;
  }
  calculate(form);
  drawPage(form);
  return true;
}

// The lookup test of a value leaving its field: empty when it passes, else the message.
std::string lookupProblem(Form& form, std::string_view stored) {
  const HandoverBlock& b = form.b();
  const FieldRule& rule = ruleOf(b, form.field);
  if (!hasLookup(b, form.field) || rule.lookupKind == kChoice) return {};
  if (trimRight(stored).empty() || isLookupChoice(rule, stored)) return {};
  const std::string problem = "The value is not in the lookup table (F2 shows it)";
  if (rule.lookupKind == kVerify) return problem;
  Module& m = form.m();
  clearMessageRow(m, 24);
  writeError(m, "The value is not in the lookup table.");
  writeText(m, "  Take it? ");
  useNormal(m);
  const bool yes = askYesNo(m, 0) == 'Y';
  clearMessageRow(m, 24);
  return yes ? std::string() : problem;
}

// One edit of the current field; the key that ended it, once the text is a value of the
// field (an error keeps the edit going).
Key editCurrent(Form& form) {
  Module& m = form.m();
  const int field = form.field;
  const HandoverBlock& b = form.b();
  const char type = fieldTypeOf(b, field);
  const int width = fieldWidthOf(b, field);
  EditRequest request;
  request.display = {b.snowCheck, b.videoSegment, b.videoStatusPort};
  request.row = rowOf(field);
  request.column = kValueColumn;
  request.foreground = b.palette.normal.foreground;
  request.background = b.palette.normal.background;
  request.length = type == 'D' ? 10 : width;
  request.window = std::min(request.length, kWindow);
  request.scrolling = request.length > kWindow;
  request.initialText = editTextOf(b, field, form.values[static_cast<std::size_t>(field)]);
  const FieldRule& rule = ruleOf(b, field);
  if (type == 'D') request.fieldTemplate = dateTemplate(b.dateSeparator);
  if (type == 'C') request.fieldTemplate = rule.fieldTemplate;
  if (type == 'C' && !rule.mask.empty() && rule.maskLevel == 0) {
    // Without exceptions the mask holds as the value is typed (after the case conversion the
    // field gets when it is left): a character it refuses beeps.
    request.accepts = [&b, &rule, field](std::string_view text, int position) {
      const std::string_view typed = text.substr(0, static_cast<std::size_t>(position) + 1);
      return maskProblem(b, field, applyCase(rule.caseConvert, typed)).empty();
    };
  }
  EntryStart start = EntryStart::fresh;
  if (hasLookup(b, field) && rule.lookupKind == kChoice && form.choiceShownFor != field) {
    form.choiceShownFor = field;
    if (fillFromLookup(form))
      request.initialText = editTextOf(b, field, form.values[static_cast<std::size_t>(field)]);
    showFieldHelp(form);
  }
  for (;;) {
    const FieldEdit edit = editFieldWith(m, request, start);
    if (edit.key == keys::kF2) {
      if (!hasLookup(b, field)) {
        beep(m);
      } else if (fillFromLookup(form)) {
        request.initialText = editTextOf(b, field, form.values[static_cast<std::size_t>(field)]);
        request.position = 0;
        start = EntryStart::fresh;
        showFieldHelp(form);
        continue;
      } else {
        showFieldHelp(form);
      }
      request.initialText = edit.text;
      request.position = edit.position;
      start = EntryStart::continuing;
      continue;
    }
    StoredValue value = storedValueOf(b, field, edit.text, currentYear());
    if (value.error.empty() && type == 'C') {
      value.stored = applyCase(rule.caseConvert, value.stored);
      const std::string problem = maskProblem(b, field, value.stored);
      if (!problem.empty() && edit.key != keys::kEsc &&
          (rule.maskLevel == 0 || !maskOverridden(form, problem)))
        value.error = problem;
      if (value.error.empty() && edit.key != keys::kEsc)
        value.error = lookupProblem(form, value.stored);
    }
    if (!value.error.empty() && edit.key == keys::kEsc) {
      // Leaving the form: a text that is no value is a change to ask about, not one to keep.
      form.changed = true;
      return edit.key;
    }
    if (value.error.empty()) {
      std::string& stored = form.values[static_cast<std::size_t>(field)];
      if (value.stored != stored) {
        stored = value.stored;
        form.changed = true;
        calculate(form);
      }
      drawValue(form, field);
      return edit.key;
    }
    showError(form, value.error);
    request.initialText = edit.text;
    request.position = edit.position;
    start = EntryStart::continuing;
  }
}

// The memo editor on the current field's text.
void openMemo(Form& form) {
  Module& m = form.m();
  const int field = form.field;
  const auto kept = form.memos.find(field);
  const std::string stored =
      kept != form.memos.end()
          ? kept->second
          : (trimRight(form.values[static_cast<std::size_t>(field)]).empty()
                 ? std::string()
                 : records::memoText(m, form.values[static_cast<std::size_t>(field)]));
  std::string text =
      stored.substr(0, stored.find('\x1a'));  // the text ends at the memo file's end mark
  const std::string title =
      " M e m o :   " + form.b().fieldNames[static_cast<std::size_t>(field)] + " ";
  const std::optional<std::string> edited = editMemo(m, title, text);
  form.page = -1;
  if (!edited || *edited == text) return;
  form.memos[field] = *edited;
  form.changed = true;
}

// A field the user does not type into: the keys that move on from it.
Key waitOnField(Form& form) {
  Module& m = form.m();
  setPosition(m, rowOf(form.field), kValueColumn);
  useHighlight(m);
  setAttributes(m, 4);
  useNormal(m);
  const Key key = readKey(m);
  drawValue(form, form.field);
  if (key == keys::kEnter && fieldTypeOf(form.b(), form.field) == 'M') {
    openMemo(form);
    return Key{};
  }
  return key;
}

bool askAbandon(Form& form) {
  Module& m = form.m();
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeKeyText(m, "Abandon changes? ");
  useNormal(m);
  const bool yes = askYesNo(m, 0) == 'Y';
  clearMessageRows(m);
  form.page = -1;
  return yes;
}

// The fields whose stored text the save changes.
std::vector<int> changedFields(const Form& form) {
  std::vector<int> fields;
  const HandoverBlock& b = form.b();
  for (int f = 1; f <= form.fieldCount(); ++f)
    if (form.recno == 0 ||
        fieldOf(form.shown, b, form.state.offsets, f) != form.values[static_cast<std::size_t>(f)])
      fields.push_back(f);
  return fields;
}

// A record another program changed since the form read it is not written over unasked.
bool changedElsewhere(Form& form) {
  Module& m = form.m();
  bool deleted = false;
  std::string inFile;
  if (records::readRecordFromFile(m, form.recno, inFile, deleted) != kStatusOk) return true;
  if (inFile == form.shown && deleted == form.shownDeleted) return false;
  clearMessageRows(m);
  setPosition(m, 24, 1);
  writeWarning(m, "The record was changed by another program since it was shown. Save over it? ");
  useNormal(m);
  const bool yes = askYesNo(m, 'N') == 'Y';
  clearMessageRows(m);
  form.deleted = deleted;
  // Saved over: what the other program wrote is what an undo of this save brings back.
  if (yes) {
    form.shown = inFile;
    form.shownDeleted = deleted;
  }
  return !yes;
}

// Writes the record: the image and its mark in one write, or appended as the last record.
// Returns the record's number, 0 when it was not saved.
uint32_t save(Form& form) {
  Module& m = form.m();
  calculate(form);
  for (int f = 1; f <= form.fieldCount(); ++f) {
    const std::string problem = saveProblem(form.b(), f, form.values[static_cast<std::size_t>(f)]);
    if (problem.empty()) continue;
    form.message = problem;
    if (entered(form, f)) form.field = f;
    beep(m);
    return 0;
  }
  if (refusedForProtectedIndex(m, changedFields(form))) return 0;
  if (form.recno != 0 && changedElsewhere(form)) return 0;
  for (const auto& [field, text] : form.memos) {
    std::string reference(10, ' ');
    if (!text.empty() && records::writeMemo(m, text, reference) != kStatusOk) return 0;
    form.values[static_cast<std::size_t>(field)] = reference;
  }
  form.memos.clear();
  records::recordBuffer(m) = form.image();
  if (form.recno == 0) {
    uint32_t recno = 0;
    if (records::appendRecord(m, recno) != kStatusOk || records::writeHeldRecords(m) != kStatusOk)
      return 0;
    m.block.recordCount = static_cast<uint16_t>(records::recordCount(m));
    form.state.lastChange = {recno, {}, false, true};
    return recno;
  }
  if (records::writeRecordWithMark(m, form.recno, form.deleted) != kStatusOk ||
      records::writeHeldRecords(m) != kStatusOk)
    return 0;
  form.state.lastChange = {form.recno, form.shown, form.shownDeleted, false};
  return form.recno;
}

// A new record's defaults, each as if typed into its field.
void fillDefaults(Form& form) {
  const HandoverBlock& b = form.b();
  for (int f = 1; f <= form.fieldCount(); ++f) {
    const FieldRule& rule = ruleOf(b, f);
    if (rule.defaultValue.empty() || !entered(form, f)) continue;
    StoredValue value = storedValueOf(b, f, rule.defaultValue, currentYear());
    if (!value.error.empty()) continue;
    if (fieldTypeOf(b, f) == 'C') value.stored = applyCase(rule.caseConvert, value.stored);
    form.values[static_cast<std::size_t>(f)] = value.stored;
  }
}

}  // namespace

uint32_t editRecord(EditState& state, uint32_t recno) {
  Module& m = state.m;
  const HandoverBlock& b = m.block;
  if (recno == 0 && records::recordCount(m) >= 0xFFFF) {
    showMessageAndWait(m, TextRole::error, "The database holds as many records as it can: 65,535");
    return 0;
  }
  Form form{state};
  form.recno = recno;
  form.values.assign(static_cast<std::size_t>(b.fieldCount) + 1, std::string());
  if (recno != 0) {
    if (records::readRecord(m, recno, form.deleted) != kStatusOk) return 0;
    form.shown = records::recordBuffer(m);
    form.shownDeleted = form.deleted;
  } else {
    form.shown = std::string(static_cast<std::size_t>(b.recordLength), ' ');
  }
  for (int f = 1; f <= b.fieldCount; ++f)
    form.values[static_cast<std::size_t>(f)] =
        std::string(fieldOf(form.shown, b, state.offsets, f));
  if (recno == 0) fillDefaults(form);
  calculate(form);
  form.field = firstEntered(form);
  for (;;) {
    if (form.page != pageOf(form.field)) drawPage(form);
    showFieldHelp(form);
    const Key key = entered(form, form.field) && typed(form, form.field) ? editCurrent(form)
                                                                         : waitOnField(form);
    if (isAbortKey(m, key)) abortToMainMenu(m);
    if (key == keys::kF10) {
      const uint32_t saved = save(form);
      if (saved != 0) return saved;
      if (form.message.empty()) form.page = -1;
    } else if (key == keys::kEsc) {
      if (!form.changed || askAbandon(form)) return 0;
    } else if (key == keys::kF8) {
      // The last saved change taken back; this form's changes are left unsaved.
      if (form.changed && !askAbandon(form)) continue;
      undoLastChange(state);
      return 0;
    } else if (key == keys::kDown || key == keys::kEnter || key == keys::kTab) {
      form.field = nextEntered(form, form.field, 1);
    } else if (key == keys::kUp || key == keys::kShiftTab) {
      form.field = nextEntered(form, form.field, -1);
    } else if (key == keys::kPgDn && pageOf(form.field) + 1 < pageCount(form)) {
      form.field = firstEntered(form, (pageOf(form.field) + 1) * kFieldsPerPage + 1);
    } else if (key == keys::kPgUp && pageOf(form.field) > 0) {
      form.field = firstEntered(form, (pageOf(form.field) - 1) * kFieldsPerPage + 1);
    }
  }
}

}  // namespace q7
