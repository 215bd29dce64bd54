// Field calculations and statistics, started by the main menu with the hand-over block;
// startOption 1 opens the statistics directly.
#include "frame/placeholder_module.h"
#include "frame/program.h"

int main(int argc, char** argv) {
  return q7::runModule(argc, argv, "Q7CALC", [](q7::Module& m) {
    q7::runPlaceholderModule(m, m.entryMode == 1
                                    ? "S t a t i s t i c s"
                                    : " F i e l d   C a l c u l a t i o n   S e l e c t i o n ");
  });
}
