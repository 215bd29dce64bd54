// Nanoseconds per evaluation of typical equations against a record image, as a run over a
// database evaluates them once per record.
#include <benchmark/benchmark.h>

#include "expr/equation.h"

namespace {

// Builds five fields and one matching record. The image has no deletion mark and follows the
// widths 10+8+20+15+10 = 63, so A reads 1234.56, B 789 and PRICE 149.95. The string belongs to the
// caller, and both callers declare it before the context so that it outlives it.
q7::ExprContext benchContext(std::string& image) {
  q7::ExprContext context;
  q7::addField(context.tables, "A", 'N', 10, 2);
  q7::addField(context.tables, "B", 'N', 8, 0);
  q7::addField(context.tables, "NAME", 'C', 20, 0);
  q7::addField(context.tables, "CITY", 'C', 15, 0);
  q7::addField(context.tables, "PRICE", 'N', 10, 2);
  context.tables.databaseFieldCount = 5;
  image = "   1234.56     789John Smith          Springfield        149.95";
  context.record.setImage(image);
  return context;
}

// Compiles once outside the loop, so only evaluation is timed. The same result object is reused in
// every round, and its error is looked at after the loop, which reports the last evaluation.
void evaluate(benchmark::State& state, const char* equation) {
  std::string image;
  q7::ExprContext context = benchContext(image);
  q7::CompiledEquation c = q7::compileEquation(equation, context.tables);
  if (c.error) {
    state.SkipWithError("equation does not compile");
    return;
  }
  q7::EvalResult result;
  for (auto _ : state) {
    q7::evaluateEquation(c.code, context, result);
    benchmark::DoNotOptimize(result);
  }
  if (result.error) state.SkipWithError("evaluation failed");
}

void BM_AddMultiply(benchmark::State& state) { evaluate(state, "A+B*2"); }
void BM_UpperTrimConcat(benchmark::State& state) { evaluate(state, "UPPER(TRIM(NAME))+CITY"); }
// PRICE is 149.95 in the image, so the condition holds and the result is 'HIGH'.
void BM_IifCompare(benchmark::State& state) { evaluate(state, "IIF(PRICE>100,'HIGH','LOW')"); }

// Compiles the equation of BM_IifCompare inside the loop, so the two times can be set side by
// side.
void BM_Compile(benchmark::State& state) {
  std::string image;
  q7::ExprContext context = benchContext(image);
  for (auto _ : state) {
    q7::CompiledEquation c = q7::compileEquation("IIF(PRICE>100,'HIGH','LOW')", context.tables);
    benchmark::DoNotOptimize(c);
  }
}

void BM_Constant(benchmark::State& state) { evaluate(state, "2"); }
void BM_Field(benchmark::State& state) { evaluate(state, "A"); }
void BM_TwoConstantsAdded(benchmark::State& state) { evaluate(state, "2+3"); }

BENCHMARK(BM_Constant);
BENCHMARK(BM_Field);
BENCHMARK(BM_TwoConstantsAdded);
BENCHMARK(BM_AddMultiply);
BENCHMARK(BM_UpperTrimConcat);
BENCHMARK(BM_IifCompare);
BENCHMARK(BM_Compile);

}  // namespace

BENCHMARK_MAIN();
