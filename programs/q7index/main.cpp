// The index manager, started by the main menu with the hand-over block.
#include "frame/program.h"
#include "indexes/index_module.h"

int main(int argc, char** argv) { return q7::runModule(argc, argv, q7::indexModule()); }
