// Form letters, started by the main menu with the hand-over block.
#include "frame/placeholder_module.h"
#include "frame/program.h"

int main(int argc, char** argv) {
  return q7::runModule(argc, argv, {"Q7LETTRP", {}, [](q7::Module& m) {
    q7::runPlaceholderModule(m, "F o r m   L e t t e r s");
  }});
}
