// Form printing, started by the main menu with the hand-over block.
#include "forms/forms_module.h"
#include "frame/program.h"

int main(int argc, char** argv) { return q7::runModule(argc, argv, q7::formsModule()); }
