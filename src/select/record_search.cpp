/*
 * Vets a compiled condition, then evaluates it on the records of a walk and gathers the numbers of
 * those it holds for. A failed evaluation shows its error and adds nothing to the list.
 */
#include "select/record_search.h"

#include "expr/messages.h"
#include "frame/error_display.h"
#include "select/search_list.h"

namespace q7 {

std::string conditionProblem(const CompiledEquation& compiled, ParseFallback fallback) {
  if (compiled.error != kParseOk) return parseErrorMessage(compiled.error, fallback);
  if (compiled.type != 'L')
    return std::string("The condition is not logical (type ") + compiled.type + ")";
  return {};
}

SearchResult searchRecords(Module& m, RecordRun& run, const std::string& condition,
                           ExprContext& context) {
  SearchResult result;
  EvalResult value;
  result.toEnd = runRecords(m, run, [&](RecordRun& r) {
    evaluateEquation(condition, context, value);
    if (value.error != 0) {
      showEvalError(m, value.error);
    } else if (conditionHolds(value) && result.found.size() < kMaxSearchListEntries) {
      // Numbers are narrowed to the file's 16-bit entries; once 65535 are held, further matches
      // are passed over.
      result.found.push_back(static_cast<uint16_t>(r.walker.currentRecord));
    }
    return RecordStep::kept;
  });
  return result;
}

}  // namespace q7
