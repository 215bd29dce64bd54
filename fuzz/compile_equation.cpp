// Any text compiles to code or a parse error, never a crash, a hang or a read out of bounds;
// code that compiles is well formed, so running it never finds an opcode, type or stack
// count it does not expect.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "fuzz_expr_tables.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static q7::ExprContext context = [] {
    q7::setClockForTests(q7::DateTime{2000, 1, 1, 12, 0, 0});
    return q7::fuzz::fuzzContext(q7::fuzz::kFuzzImage);
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  q7::CompiledEquation c = q7::compileEquation(text, context.tables);
  if (c.error != 0) return 0;
  if (c.type == 0) __builtin_trap();
  try {
    q7::EvalResult r = q7::evaluateEquation(c.code, context);
    if (r.error == q7::kEvalNoEquation || r.error == q7::kEvalIllegalOpcode ||
        r.error == q7::kEvalTypeMismatch || r.error == q7::kEvalStackEmpty ||
        r.error == q7::kEvalExtraOperands)
      __builtin_trap();
    if (r.error == 0 && r.type != c.type) __builtin_trap();
  } catch (const q7::Failure&) {
  }
  return 0;
}
