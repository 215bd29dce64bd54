// The index manager, started by the main menu with the hand-over block.
#include "indexes/index_module.h"
#include "records/module_database.h"

int main(int argc, char** argv) { return q7::records::runModule(argc, argv, q7::indexModule()); }
