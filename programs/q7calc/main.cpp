// Field calculations and statistics, started by the main menu with the hand-over block;
// startOption 1 opens the statistics directly.
#include "calc/calc_module.h"
#include "records/module_database.h"

int main(int argc, char** argv) { return q7::records::runModule(argc, argv, q7::calcModule()); }
