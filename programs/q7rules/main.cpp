// Field rules, started by the main menu with the hand-over block.
#include "records/module_database.h"
#include "rules/rules_module.h"

int main(int argc, char** argv) { return q7::records::runModule(argc, argv, q7::rulesModule()); }
