// The expression verbs of q7db: compile an equation and show its byte code, or evaluate it,
// against the field table of a database and one of its records when --dbf (and --rec) is
// given.
#include <charconv>
#include <cstdio>

#include "engine/record_manager.h"
#include "expr/equation.h"
#include "expr/messages.h"
#include "expr/value_text.h"
#include "frame/error_trap.h"
#include "key_equation.h"
#include "verbs.h"

namespace q7db {

namespace eng = q7::engine;

namespace {

void print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

struct ExprArgs {
  std::string equation;
  std::string dbf;
  long record = 0;  // 0: no current record
};

// EQUATION [--dbf FILE.DBF [--rec N]]; --rec only where allowed. False on a bad argument.
bool readArgs(const Args& args, bool allowRecord, ExprArgs& out) {
  if (args.empty()) return false;
  out.equation = args[0];
  for (std::size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return false;
    if (args[i] == "--dbf" && out.dbf.empty()) {
      out.dbf = args[i + 1];
    } else if (args[i] == "--rec" && allowRecord && out.record == 0) {
      const std::string& n = args[i + 1];
      auto r = std::from_chars(n.data(), n.data() + n.size(), out.record);
      if (r.ec != std::errc() || r.ptr != n.data() + n.size() || out.record < 1) return false;
    } else {
      return false;
    }
  }
  return out.record == 0 || !out.dbf.empty();
}

// Opens the database of --dbf and reads the record of --rec into the context. Returns the
// exit status for a failure, or -1 when all is ready.
int prepare(const ExprArgs& a, eng::RecordManager& rm, q7::ExprContext& context) {
  if (a.dbf.empty()) return -1;
  if (rm.openDatabase(a.dbf, eng::OpenFor::reading) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  context.tables = databaseTables(rm, a.dbf);
  if (a.record == 0) return -1;
  if (static_cast<unsigned long>(a.record) > rm.recordCount())
    return badArgument("record " + std::to_string(a.record) + " is not in " + a.dbf);
  bool deleted = false;
  if (rm.readRecord(0, static_cast<uint32_t>(a.record), deleted) != eng::kStatusOk)
    return badArgument(rm.errorMessage());
  context.record.currentRecord = static_cast<uint16_t>(a.record);
  context.record.deleted = deleted;
  context.record.setImage(rm.recordBuffer(0));
  return -1;
}

int parseFailed(int code) {
  print("parse error: " + std::to_string(code) + " " + q7::parseErrorMessage(code));
  return 1;
}

}  // namespace

int runCompile(const Args& args) {
  ExprArgs a;
  if (!readArgs(args, false, a))
    return badArgument("usage: q7db compile EQUATION [--dbf FILE.DBF]");
  eng::RecordManager rm;
  q7::ExprContext context;
  if (int status = prepare(a, rm, context); status >= 0) return status;
  q7::CompiledEquation c = q7::compileEquation(a.equation, context.tables);
  if (c.error) return parseFailed(c.error);
  print("code: " + q7::hexBytes(c.code));
  print(std::string("type: ") + c.type);
  return 0;
}

int runEval(const Args& args) {
  ExprArgs a;
  if (!readArgs(args, true, a))
    return badArgument("usage: q7db eval EQUATION [--dbf FILE.DBF [--rec N]]");
  eng::RecordManager rm;
  q7::ExprContext context;
  if (int status = prepare(a, rm, context); status >= 0) return status;
  q7::CompiledEquation c = q7::compileEquation(a.equation, context.tables);
  if (c.error) return parseFailed(c.error);
  q7::EvalResult r;
  try {
    q7::evaluateEquation(c.code, context, r);
  } catch (const q7::Failure& f) {
    print("trap: " + std::to_string(f.code) + " " + q7::trapMessage(f.code, f.location));
    return 1;
  }
  if (r.error) {
    print("eval error: " + std::to_string(r.error) + " " + q7::evalErrorLong(r.error));
    return 1;
  }
  print(std::string("type: ") + r.type);
  print("value: " + q7::valueText(r));
  print("decimals: " + std::to_string(r.decimals));
  return 0;
}

}  // namespace q7db
