/*
 * Joins the letter run to the module frame: the start steps fill a StartTime that the body reads
 * later, shared between the two closures.
 */
#include "letters/letters_module.h"

#include <memory>

#include "frame/kit.h"
#include "letters/letter_run.h"
#include "output/start_time.h"

namespace q7 {

ModuleProgram lettersModule() {
  auto start = std::make_shared<StartTime>();
  ModuleBody startSteps = [start](Module& m) {
    m.parseFallback = ParseFallback::parsing;
    *start = takeStartTime();
    hideCursor(m);
  };
  ModuleBody body = [start](Module& m) { runLetters(m, *start); };
  return {"Q7LETTRP", startSteps, body};
}

}  // namespace q7
