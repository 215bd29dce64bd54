// q7db search: the records of a table for which a condition holds, in record number order or
// in the order of an index, written beside the table as its search list (NAME.SLT) the way
// the main menu writes it; and q7db dump FILE.SLT, which lists a search list's entries.
#include <cstdio>

#include "base/failure.h"
#include "engine/record_manager.h"
#include "expr/equation.h"
#include "expr/messages.h"
#include "frame/error_trap.h"
#include "key_equation.h"
#include "platform/host_file.h"
#include "select/range_selection.h"
#include "select/record_search.h"
#include "select/search_list.h"
#include "table_lock.h"
#include "verbs.h"

namespace q7db {

namespace eng = q7::engine;

namespace {

struct SearchArgs {
  std::string dbf;
  std::string condition;
  std::string ndx;
  int mode = q7::kModeNotDeleted;
};

bool readArgs(const Args& args, SearchArgs& out) {
  if (args.size() < 2) return false;
  out.dbf = args[0];
  out.condition = args[1];
  bool modeGiven = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--index" && i + 1 < args.size() && out.ndx.empty()) {
      out.ndx = args[++i];
    } else if ((args[i] == "--deleted" || args[i] == "--all") && !modeGiven) {
      out.mode = args[i] == "--all" ? q7::kModeAll : q7::kModeDeleted;
      modeGiven = true;
    } else {
      return false;
    }
  }
  return true;
}

// The search list beside the table: its name with the extension .SLT, in capitals when the
// table's extension is.
std::string listPathFor(const std::string& dbf) {
  const std::size_t slash = dbf.find_last_of('/');
  const std::size_t dot = dbf.find_last_of('.');
  const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                               ? dbf
                               : dbf.substr(0, dot);
  const bool lower = dot != std::string::npos && dot + 1 < dbf.size() && dbf[dot + 1] >= 'a' &&
                     dbf[dot + 1] <= 'z';
  return stem + (lower ? ".slt" : ".SLT");
}

// The next record of the walk: record number order, or the index's order; false at the end
// (status set when a step failed).
struct TableWalk {
  eng::RecordManager& rm;
  bool indexed = false;
  uint32_t next = 1;
  int status = eng::kStatusOk;

  bool step(uint32_t& recno) {
    if (!indexed) {
      if (next > rm.recordCount()) return false;
      recno = next++;
      return true;
    }
    const int st = rm.indexNext(0, recno);
    if (st == eng::kStatusOk) return true;
    if (st != eng::kStatusPastLast) status = st;
    return false;
  }
};

}  // namespace

int runSearch(const Args& args) {
  SearchArgs a;
  if (!readArgs(args, a))
    return badArgument(
        "usage: q7db search FILE.DBF CONDITION [--index FILE.NDX] [--deleted|--all]");
  TableLock lock;
  std::string lockError;
  if (!lockTable(a.dbf, false, lock, lockError)) return badArgument(lockError);
  eng::RecordManager rm;
  if (rm.openDatabase(a.dbf, eng::OpenFor::reading) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  q7::ExprContext context;
  context.tables = databaseTables(rm, a.dbf);
  const q7::CompiledEquation compiled = q7::compileEquation(a.condition, context.tables);
  if (const std::string problem = q7::conditionProblem(compiled, q7::ParseFallback::parser);
      !problem.empty()) {
    if (compiled.error != q7::kParseOk)
      std::printf("parse error: %d %s\n", compiled.error, problem.c_str());
    else
      std::printf("type error: %s\n", problem.c_str());
    return 1;
  }
  TableWalk walk{rm};
  if (!a.ndx.empty()) {
    const int st = rm.openIndex(0, a.ndx);
    if ((st != eng::kStatusOk && st != eng::kStatusNote) || rm.indexTop(0) != eng::kStatusOk)
      return badArgument(rm.errorMessage());
    // An index that may disagree with the table would leave matching records out unseen.
    if (rm.indexMayLag(0))
      return badArgument(a.ndx + ": may disagree with the table (" + rm.indexLagReason(0) +
                         "): rebuild it first");
    walk.indexed = true;
  }
  std::vector<uint16_t> found;
  q7::EvalResult value;
  uint32_t recno = 0;
  while (walk.step(recno)) {
    bool deleted = false;
    if (rm.readRecord(0, recno, deleted) != eng::kStatusOk) return badArgument(rm.errorMessage());
    if ((a.mode == q7::kModeNotDeleted && deleted) || (a.mode == q7::kModeDeleted && !deleted))
      continue;
    context.record.currentRecord = static_cast<uint16_t>(recno);
    context.record.deleted = deleted;
    context.record.setImage(rm.recordBuffer(0));
    try {
      q7::evaluateEquation(compiled.code, context, value);
    } catch (const q7::Failure& f) {
      std::printf("record %u: trap: %d %s\n", recno, f.code,
                  q7::trapMessage(f.code, f.location).c_str());
      return 1;
    }
    // As in the main menu's search, a record whose evaluation fails is told and not taken.
    if (value.error != 0)
      std::fprintf(stderr, "q7db: record %u: eval error: %d %s\n", recno, value.error,
                   q7::evalErrorLong(value.error).c_str());
    if (q7::conditionHolds(value) && found.size() < q7::kMaxSearchListEntries)
      found.push_back(static_cast<uint16_t>(recno));
  }
  if (walk.status != eng::kStatusOk) return badArgument(rm.errorMessage());
  const std::string list = listPathFor(a.dbf);
  if (const int err = q7::host::replaceFile(list, q7::searchListBytes(found)); err != 0)
    return badArgument("cannot write " + list + ": " + q7::host::errorText(err));
  std::printf("found: %zu\n", found.size());
  return 0;
}

int dumpSearchList(const std::string& path) {
  std::string bytes;
  if (const int err = q7::host::readFile(path, bytes); err != 0)
    return badArgument("cannot read " + path + ": " + q7::host::errorText(err));
  const std::optional<std::vector<uint16_t>> entries = q7::searchListEntries(bytes);
  if (!entries) return badArgument(path + ": shorter than its count of entries says");
  std::printf("entries: %zu\n", entries->size());
  for (uint16_t record : *entries) std::printf("entry: %u\n", record);
  return 0;
}

}  // namespace q7db
