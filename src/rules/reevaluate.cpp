#include "rules/reevaluate.h"

#include <string>
#include <vector>

#include "expr/number_text.h"
#include "fieldrules/validation.h"
#include "format/value_format.h"
#include "frame/error_display.h"
#include "frame/kit.h"
#include "frame/protected_indexes.h"
#include "rules/rules_store.h"
#include "select/record_run.h"
#include "select/walker.h"

namespace q7 {

namespace {

// The counts, each after its label of 20 characters, on rows 6, 8, 10 and 12; the pause on row
// 14.
constexpr int kCountColumn = 21;
constexpr int kProcessedRow = 6;
constexpr int kMarkedRow = 8;
constexpr int kFailedRow = 10;
constexpr int kTooWideRow = 12;
constexpr int kPauseRow = 14;

// Where a field stands in the record image and what the run does with it, worked out once.
struct FieldPlan {
  int field = 0;
  std::size_t offset = 0;
  std::size_t width = 0;
  char type = 0;
  int decimals = 0;
  // Points into the state's rules, so they must not be replaced while the plan is in use.
  const FieldRule* rule = nullptr;
};

struct RunPlan {
  std::vector<FieldPlan> calculated;
  std::vector<FieldPlan> cased;
  std::vector<FieldPlan> required;
  std::vector<FieldPlan> masked;
  std::vector<FieldPlan> ranged;
  std::vector<FieldPlan> numbers;  // user-entered number fields, formatted again
};

RunPlan planOf(RulesState& state) {
  RunPlan plan;
  const HandoverBlock& b = state.m.block;
  for (int k = 1; k <= state.fieldCount(); ++k) {
    const FieldRule& r = state.rule(k);
    const FieldPlan p{k,
                      static_cast<std::size_t>(state.fieldOffsets[static_cast<std::size_t>(k)]),
                      static_cast<std::size_t>(state.widthOf(k)),
                      state.typeOf(k),
                      b.fieldDecimals[static_cast<std::size_t>(k)],
                      &r};
    if (isCalculated(r)) {
      plan.calculated.push_back(p);
      continue;
    }
    if (r.caseConvert != 0) plan.cased.push_back(p);
    if (r.required == 1) plan.required.push_back(p);
    if (!r.mask.empty()) plan.masked.push_back(p);
    if (r.ruleKind == 2) plan.ranged.push_back(p);
    if (p.type == 'N') plan.numbers.push_back(p);
  }
  return plan;
}

// The fields whose stored text the run may change.
std::vector<int> fieldsWritten(const RunPlan& plan) {
  std::vector<int> fields;
  for (const std::vector<FieldPlan>* group : {&plan.calculated, &plan.cased, &plan.numbers})
    for (const FieldPlan& p : *group) fields.push_back(p.field);
  return fields;
}

std::string_view valueOf(const std::string& image, const FieldPlan& p) {
  // substr would throw for an offset past the end; a value that only runs over the end is cut.
  if (p.offset >= image.size()) return {};
  return std::string_view(image).substr(p.offset, p.width);
}

// Control characters count as blanks too. Without the cast, characters above 127 could be negative
// and be stripped as well.
std::string_view withoutTrailingBlanks(std::string_view value) {
  while (!value.empty() && static_cast<uint8_t>(value.back()) <= 32) value.remove_suffix(1);
  return value;
}

// The tests in their order; the first failure makes the record bad.
bool breaksRules(const RunPlan& plan, const std::string& image) {
  for (const FieldPlan& p : plan.required)
    if (!requiredTest(valueOf(image, p))) return true;
  for (const FieldPlan& p : plan.masked)
    if (!maskTest(p.rule->mask, static_cast<int>(p.width),
                  withoutTrailingBlanks(valueOf(image, p))))
      return true;
  for (const FieldPlan& p : plan.ranged)
    if (!rangeTest(p.type, p.rule->minValue, p.rule->maxValue, valueOf(image, p))) return true;
  return false;
}

// Counts only grow during a run, so each number covers the one before without clearing.
void showCount(Module& m, int row, uint16_t count) {
  setPosition(m, row, kCountColumn);
  useValue(m);
  writeText(m, std::to_string(count));
  useNormal(m);
}

// A number field's text formatted again to its width and decimals. The text is a number when,
// blanks on either side set aside, it is one in the usual shape (a sign, digits, one point):
// "3    " as some writers store it is the number 3. Other text stays as it is, and so does a
// number too wide for the field's decimals, which would become stars.
void formatNumberField(std::string& image, const FieldPlan& p) {
  const std::string_view text = withoutTrailingBlanks(valueOf(image, p));
  double number = 0;
  if (!readUsualDecimal(text.data(), text.size(), number)) return;
  const std::string picture = numberPicture(number, p.decimals, static_cast<int>(p.width)).text;
  if (picture.find('*') == std::string::npos) image.replace(p.offset, p.width, picture);
}

// Asks whether to mark; false after Esc.
bool askMarking(Module& m, bool& marking) {
  clearScreen(m);
  showTitle(m, "R e - E v a l u a t e    R u l e s");
  showRuleLine(m);
  setPosition(m, 6, 1);
  writeText(m, "Mark records that do not meet field rules for deletion? ");
  const char answer = askYesNo(m, 'Y');
  if (answer == 27) return false;
  marking = answer == 'Y';
  return true;
}

}  // namespace

RunCounts reevaluateRules(RulesState& state) {
  Module& m = state.m;
  RunCounts counts;
  const uint16_t recordCount = m.block.recordCount;
  bool marking = false;
  if (recordCount > 0) {
    loadRules(state);
    if (!askMarking(m, marking)) return counts;
    if (refusedForProtectedIndex(m, fieldsWritten(planOf(state)))) return counts;
  }
  clearScreen(m);
  hideCursor(m);
  showTitle(m, "R e - E v a l u a t i n g ");
  showRuleLine(m);
  writeTextAt(m, kProcessedRow, 1, "Records Processed:  ");
  if (marking) writeTextAt(m, kMarkedRow, 1, "Records Marked Bad: ");
  writeTextAt(m, kFailedRow, 1, "Formula Errors:     ");
  writeTextAt(m, kTooWideRow, 1, "Values Too Wide:    ");
  showCount(m, kProcessedRow, 0);
  if (marking) showCount(m, kMarkedRow, 0);
  showCount(m, kFailedRow, 0);
  showCount(m, kTooWideRow, 0);

  const RunPlan plan = planOf(state);
  ExprContext& context = state.context;
  EvalResult result;
  std::string stored;
  RangeSelection range;
  RecordWalker walker;
  beginTableWalk(m, range, walker);
  walker.looksEveryRecord = true;
  RecordRun run{range, walker, context.record, kProcessedRow, kCountColumn};
  runRecords(m, run, [&](RecordRun& r) {
    std::string& image = r.walker.image;
    // Each formula sees the values computed before it in field order. A formula that fails,
    // or gives a value the field cannot hold, leaves the field as it was and the record bad.
    bool failed = false;
    bool tooWide = false;
    int firstError = 0;  // the first failing formula's, shown once the fields are done
    for (const FieldPlan& p : plan.calculated) {
      switch (calculateField(p.rule->compiledFormula, p.type, static_cast<int>(p.width), p.decimals,
                             context, result, stored)) {
        case Calculated::stored: image.replace(p.offset, p.width, stored); continue;
        case Calculated::failed: failed = true; break;
        case Calculated::tooWide: tooWide = true; break;
      }
      if (firstError == 0) firstError = result.error;
    }
    if (failed) showCount(m, kFailedRow, ++counts.formulaErrors);
    if (tooWide) showCount(m, kTooWideRow, ++counts.tooWide);
    if (failed || tooWide) showEvalError(m, firstError);
    for (const FieldPlan& p : plan.cased)
      if (requiredTest(valueOf(image, p)))
        applyCaseInPlace(p.rule->caseConvert, image.data() + p.offset, p.width);
    const bool bad = marking && (failed || tooWide || breaksRules(plan, image));
    for (const FieldPlan& p : plan.numbers) formatNumberField(image, p);
    if (bad) {
      r.walker.deleted = true;
      showCount(m, kMarkedRow, ++counts.markedBad);
    }
    // Every record is written back, changed or not.
    return RecordStep::changed;
  });
  counts.processed = static_cast<uint16_t>(run.count);
  // The run ends on its counts, read before the rules menu comes back.
  setPosition(m, kPauseRow, 1);
  pressEnter(m);
  return counts;
}

}  // namespace q7
