// Any byte string runs to a value or an evaluation error (or the number trap), never a crash,
// a hang or a read out of bounds.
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
  static q7::EvalResult result;
  // The first byte, when odd, asks for INVERT to be suppressed.
  context.suppressInvert = size > 0 && (data[0] & 1);
  std::string_view code(reinterpret_cast<const char*>(data), size);
  try {
    q7::evaluateEquation(code, context, result);
  } catch (const q7::Failure& f) {
    if (f.code != 6) __builtin_trap();
  }
  return 0;
}
