// q7, the main menu: opens the database and starts the modules.
#include "mainmenu/main_menu.h"

int main(int argc, char** argv) { return q7::mainmenu::runMainMenu(argc, argv); }
