// Form printing, started by the main menu with the hand-over block.
#include "frame/placeholder_module.h"
#include "frame/program.h"

int main(int argc, char** argv) {
  return q7::runModule(argc, argv, {"Q7FORMP", {}, [](q7::Module& m) {
    q7::runPlaceholderModule(m, "I n p u t   F o r m");
  }});
}
