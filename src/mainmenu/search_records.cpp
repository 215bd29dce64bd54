#include "mainmenu/search_records.h"

#include <optional>

#include "base/failure.h"
#include "engine/record_manager.h"
#include "expr/tables.h"
#include "frame/database_paths.h"
#include "frame/equation_entry.h"
#include "frame/error_display.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/screen_layout.h"
#include "mainmenu/search_notes.h"
#include "platform/files.h"
#include "records/module_database.h"
#include "select/range_screen.h"
#include "select/record_search.h"
#include "select/search_list.h"

namespace q7::mainmenu {

namespace {

constexpr int kConditionRow = 6;
constexpr int kConditionColumn = 13;  // after "Condition : "
constexpr int kMaxCondition = 254;
constexpr int kCountColumn = 20;  // after "Records Searched :" and a blank

struct SearchState {
  Module& m;
  ExprContext context;
  RangeSelection range;
  RecordWalker walker;
  PickerMemory pickers;
  std::string condition;  // the text as typed
  std::string code;       // compiled from it

  explicit SearchState(Module& module) : m(module) {
    context.tables = tablesFromHandover(m.block);
    range.mode = runModeOf(m.block.defaultMode);
  }
};

// The database opened for the search through the session's lock, and handed over again
// however the search ends.
struct OpenDatabase {
  Module& m;
  engine::RecordManager rm;
  explicit OpenDatabase(Module& module) : m(module) {
    m.recordManager = &rm;
    try {
      records::openModuleDatabase(m);
    } catch (...) {
      handOver();
      throw;
    }
  }
  ~OpenDatabase() { handOver(); }
  void handOver() noexcept {
    try {
      records::handOverModuleDatabase(m);
    } catch (...) {
      // The key script ran out on an error screen of the hand-over: the menu meets it again.
    }
    m.recordManager = nullptr;
  }
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;
};

// Takes the condition until it compiles to a logical value (F10); false after Esc.
bool conditionScreen(SearchState& s) {
  Module& m = s.m;
  drawScreen(m, {"S e a r c h   C o n d i t i o n",
                 {{kConditionRow, 1, "Condition : "},
                  {kConditionRow + 5, 1,
                   "The records for which the condition is true make the search list."}},
                 {{"F10", "Continue    "}, {"F1", "Fieldnames    "}, {"F2", "Functions"}}});
  // The last condition is offered: F10 takes it again, the first key typed replaces it.
  EquationEntry entry{kConditionRow, kConditionColumn, kMaxCondition, s.condition, 0};
  for (;;) {
    const Key key = editEquation(m, s.pickers, entry);
    const std::string text = trimRight(entry.text);
    if (key == keys::kEsc) return false;
    if (key != m.block.keyTable.function[10]) {
      clearMessageRow(m, 24);
      continue;
    }
    const CompiledEquation compiled = compileEquation(text, s.context.tables);
    if (compiled.error == kParseNoEquation) {
      beep(m);
      continue;
    }
    const std::string problem = conditionProblem(compiled, m.parseFallback);
    if (!problem.empty()) {
      showErrorText(m, problem);
      continue;
    }
    s.condition = text;
    s.code = compiled.code;
    return true;
  }
}

void drawRunScreen(Module& m) {
  drawScreen(
      m,
      {"S e a r c h   i n   P r o g r e s s", {{6, 1, "Records Searched :"}}, {{"Esc", "Stop"}}});
}

// What became of the list after the run, for the line under the count.
std::string keepResult(SearchState& s, const SearchResult& result) {
  Module& m = s.m;
  SearchNotes notes = readSearchNotes(m);
  notes.condition = s.condition;
  std::string outcome;
  if (!result.toEnd) {
    outcome = "Search stopped: the search list was not changed";
  } else if (result.found.empty()) {
    const int error =
        fileExists(m.drives, searchListPath(m)) ? deleteFile(m.drives, searchListPath(m)) : 0;
    outcome = error == 0 ? "No records found: there is no search list"
                         : "No records found; the old search list could not be deleted";
    if (error == 0) notes.listMadeHere = false;
  } else if (const int error = writeSearchList(m, result.found); error != 0) {
    outcome = "The search list was not written: " + trapMessage(error, 0);
  } else {
    notes.listMadeHere = true;
    notes.tableRecords = m.block.recordCount;
    notes.listDigest = listDigest(searchListBytes(result.found));
    outcome = "Search list written";
  }
  // Without the notes the list still serves; it is then taken as one made elsewhere.
  writeSearchNotes(m, notes);
  return outcome;
}

void runSearch(SearchState& s) {
  Module& m = s.m;
  drawRunScreen(m);
  RecordRun run{s.range, s.walker, s.context.record, 6, kCountColumn};
  const SearchResult result = searchRecords(m, run, s.code, s.context);
  const std::string outcome = keepResult(s, result);
  drawTexts(m, {{8, 1, "Records Found    : " + std::to_string(result.found.size())},
                {10, 1, outcome,
                 result.toEnd && !result.found.empty() ? TextRole::normal : TextRole::warning}});
  clearMessageRows(m);
  setPosition(m, 12, 1);
  pressEnter(m);
}

}  // namespace

void searchRecords(Module& m) {
  SearchState s(m);
  s.condition = readSearchNotes(m).condition;
  // The order chosen for the search is the search's own, as a print run's is.
  struct PutBack {
    HandoverBlock& block;
    int primaryIndex = block.primaryIndex;
    ~PutBack() { block.primaryIndex = primaryIndex; }
  } putBack{m.block};
  try {
    OpenDatabase open(m);
    for (;;) {
      if (!conditionScreen(s)) return;
      if (showRangeScreen(m, "S e a r c h   R e c o r d s :", s.range, s.walker, s.context)) {
        runSearch(s);
        return;
      }
    }
  } catch (const LeaveModule&) {
    // The abort key or Exit on an error screen: back to the menu.
  } catch (const Failure& failure) {
    trapErrors(m, failure);
  }
}

std::string clearSearchList(Module& m) {
  const std::string path = searchListPath(m);
  if (!fileExists(m.drives, path)) return "There is no search list to clear";
  if (const int error = deleteFile(m.drives, path); error != 0)
    return "The search list was not deleted: " + trapMessage(error, 0);
  SearchNotes notes = readSearchNotes(m);
  notes.listMadeHere = false;
  writeSearchNotes(m, notes);
  return "Search list cleared";
}

}  // namespace q7::mainmenu
