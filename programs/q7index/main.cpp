// The index manager, started by the main menu with the hand-over block.
#include "frame/kit.h"
#include "frame/placeholder_module.h"
#include "frame/program.h"

int main(int argc, char** argv) {
  return q7::runModule(argc, argv, {"Q7INDEX", q7::hideCursor, [](q7::Module& m) {
    q7::runPlaceholderModule(m, "D a t a b a s e   I n d e x   O p t i o n s");
  }});
}
