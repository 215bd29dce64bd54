// Field rules, started by the main menu with the hand-over block.
#include "frame/placeholder_module.h"
#include "frame/program.h"

int main(int argc, char** argv) {
  return q7::runModule(argc, argv, {"Q7RULES", {}, [](q7::Module& m) {
    q7::runPlaceholderModule(m, "D a t a b a s e   R u l e s");
  }});
}
